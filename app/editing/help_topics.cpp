// The guide's topic table: keys, titles, bodies, links and key hints.

#include "app/editing/help.hpp"

namespace qirt::help {
namespace {

CommandAction act(std::uint8_t kind, std::uint8_t argument = 0) {
  CommandAction a;
  a.kind = kind;
  a.argument = argument;
  return a;
}

std::vector<GuideSection> build() {
  std::vector<GuideSection> s;
  s.push_back({"Write", "لکھیں", {
      {act(no_action_kind), "flow", "Enter and Tab do the formatting",
       "Start a scene with INT. or EXT. and Qirt knows it is a heading. Enter moves on to the next element, Tab "
       "changes the one you are in: action, character, dialogue. The page lays itself out as you type.",
       "اینٹر اور ٹیب ترتیب خود کرتے ہیں",
       "منظر کو «اندرونی» یا «بیرونی» سے شروع کریں تو قرت اسے عنوان سمجھ لیتا ہے۔ اینٹر اگلے عنصر پر لے جاتا ہے، ٹیب "
       "موجودہ عنصر بدلتا ہے: ایکشن، کردار، مکالمہ۔ صفحہ لکھتے لکھتے خود ترتیب پاتا ہے۔",
       {"↩", "⇥", "⇧⇥", "⌘1–9"}},
      {act(27), "urdu", "Urdu and English, line by line",
       "Every line finds its own direction: Urdu runs from the right in Nastaliq, English from the left, and both "
       "can share one script. Without an Urdu keyboard, switch on the phonetic keyboard and type Urdu letters with "
       "the Latin keys that sound like them.",
       "اردو اور انگریزی، سطر بہ سطر",
       "ہر سطر اپنی سمت خود پہچانتی ہے: اردو دائیں سے نستعلیق میں، انگریزی بائیں سے، اور دونوں ایک ہی اسکرپٹ میں رہ سکتی "
       "ہیں۔ اردو کی بورڈ نہ ہو تو صوتی کی بورڈ چلائیں اور ملتی جلتی آواز والی انگریزی کنجیوں سے اردو حروف لکھیں۔",
       {"⇧⌘U"}},
      {act(script_settings_kind), "drama_form", "Write in the TV drama form",
       "Pakistani TV dramas set each scene with its place, time and cast at the top. Choose the drama form for "
       "Urdu pages in the script's settings and the headings, cues and dialogue take that layout.",
       "ٹی وی ڈرامے کی طرز پر لکھیں",
       "پاکستانی ٹی وی ڈراموں میں ہر منظر کے اوپر جگہ، وقت اور کردار لکھے جاتے ہیں۔ اسکرپٹ کی ترتیبات میں اردو صفحات کے "
       "لیے ڈرامے کی طرز چنیں تو عنوان، کردار اور مکالمے اسی انداز میں آ جاتے ہیں۔",
       {}},
      {act(no_action_kind), "complete", "Let Qirt finish the words",
       "As you type a character's name, a place or a time of day, Qirt offers the ones already in the script. "
       "Press Tab or Enter to take the highlighted one, or keep typing to ignore it.",
       "لفظ قرت کو مکمل کرنے دیں",
       "کردار کا نام، جگہ یا دن کا وقت لکھتے ہوئے قرت اسکرپٹ میں پہلے سے موجود نام پیش کرتا ہے۔ نمایاں نام لینے کے لیے "
       "ٹیب یا اینٹر دبائیں، یا لکھتے رہیں۔",
       {"⇥"}},
      {act(no_action_kind), "context", "Right-click for what you need",
       "Right-click a line to see what fits it: change its element, open the character's profile, move the scene, "
       "comment on the line, keep another version of it or hear it read aloud.",
       "دایاں کلک، جو چاہیے وہی",
       "کسی سطر پر دایاں کلک کریں تو وہی کام سامنے آتے ہیں جو اس کے کام کے ہیں: عنصر بدلیں، کردار کا خاکہ کھولیں، منظر "
       "ہلائیں، سطر پر تبصرہ کریں، اس کا متبادل رکھیں یا اسے پڑھ کر سنیں۔",
       {}},
      {act(no_action_kind), "style", "Bold, italic, underline and dual dialogue",
       "Select words and make them bold, italic or underlined; they stay that way in every export. Put the caret in "
       "a speech that follows another and turn on dual dialogue to print the two side by side.",
       "جلی، ترچھا، خط کشیدہ اور دوہرا مکالمہ",
       "الفاظ منتخب کر کے انہیں جلی، ترچھا یا خط کشیدہ بنائیں؛ ہر برآمد میں وہ ویسے ہی رہتے ہیں۔ کسی مکالمے کے بعد آنے والے "
       "مکالمے میں کرسر رکھ کر دوہرا مکالمہ چلائیں تو دونوں ساتھ ساتھ چھپتے ہیں۔",
       {"⌘B", "⌘I", "⌘U", "⌘D"}},
  }});
  s.push_back({"Shape the story", "کہانی کی ترتیب", {
      {act(2), "scenes", "Every scene, one step away",
       "The sidebar lists every scene; click one to go there, or drag it to a new place. The command bar finds a "
       "scene by a few letters of its heading, and the arrow keys with Alt move the scene you are in.",
       "ہر منظر بس ایک قدم دور",
       "سائیڈ بار میں سارے مناظر ہیں؛ کسی پر کلک کریں تو وہاں پہنچ جائیں، یا اسے گھسیٹ کر نئی جگہ لے جائیں۔ کمانڈ بار "
       "عنوان کے چند حروف سے منظر ڈھونڈ لیتی ہے، اور آلٹ کے ساتھ تیر والی کنجیاں موجودہ منظر کو آگے پیچھے کرتی ہیں۔",
       {"⌘K", "⌘\\", "⌥⌘↑", "⌥⌘↓", "⌥⌘B"}},
      {act(36), "cards", "See the story as index cards",
       "The board shows each scene as a card with its heading, its first lines and its colour. Drag the cards to "
       "reorder the story; the script follows.",
       "کہانی انڈیکس کارڈز پر",
       "بورڈ پر ہر منظر ایک کارڈ ہے جس پر اس کا عنوان، پہلی سطریں اور رنگ ہیں۔ کہانی کی ترتیب بدلنے کے لیے کارڈ گھسیٹیں؛ "
       "اسکرپٹ ساتھ ساتھ بدلتا ہے۔",
       {"⇧⌘B"}},
      {act(40), "read_aloud", "Hear it read aloud",
       "Give each character a voice and listen to the scene as a table read. Reading starts at the caret and the "
       "page follows the line being read.",
       "پڑھ کر سنیں",
       "ہر کردار کو ایک آواز دیں اور منظر کو ٹیبل ریڈ کی طرح سنیں۔ پڑھنا کرسر سے شروع ہوتا ہے اور صفحہ پڑھی جانے والی سطر "
       "کے ساتھ چلتا ہے۔",
       {"⌥⌘R"}},
      {act(41, 1), "days", "Keep track of story days",
       "Mark the scene where a new day of the story begins. Every scene after it counts as that day until the next "
       "mark, and the report lists the days for the schedule.",
       "کہانی کے دنوں کا حساب",
       "جس منظر سے کہانی کا نیا دن شروع ہو اس پر نشان لگائیں۔ اس کے بعد کے سارے مناظر اگلے نشان تک اسی دن میں گنے جاتے ہیں، "
       "اور رپورٹ شیڈول کے لیے دنوں کی فہرست دیتی ہے۔",
       {}},
      {act(character_profile_kind), "characters", "Characters and their names",
       "Each character gets a profile with notes and the other spellings of the name. Rename a character once and "
       "every cue and mention changes with it.",
       "کردار اور ان کے نام",
       "ہر کردار کا ایک خاکہ ہوتا ہے جس میں نوٹ اور نام کی دوسری صورتیں ہیں۔ کردار کا نام ایک بار بدلیں تو ہر جگہ اس کا نام "
       "ساتھ بدل جاتا ہے۔",
       {}},
      {act(49), "notes", "Notes, comments and other versions",
       "Keep a note on a scene, comment on a line for your director, or keep the wording you have as an alternate "
       "before you try another. None of them prints.",
       "نوٹ، تبصرے اور متبادل",
       "منظر پر نوٹ رکھیں، ہدایت کار کے لیے سطر پر تبصرہ کریں، یا نیا روپ آزمانے سے پہلے موجودہ الفاظ کو متبادل کے طور پر "
       "رکھ لیں۔ ان میں سے کچھ بھی چھپتا نہیں۔",
       {"⌥⌘N", "⌥⌘M", "⌥⌘L"}},
  }});
  s.push_back({"Revise", "نظرِ ثانی", {
      {act(26, 0), "find", "Find and replace",
       "Find a word in the script, or in every episode of a serial, step from match to match and replace one or "
       "all of them. Whole words and letter case are yours to choose.",
       "تلاش اور تبدیلی",
       "اسکرپٹ میں، یا ڈرامے کی ہر قسط میں، کوئی لفظ تلاش کریں، ایک سے دوسرے پر جائیں اور ایک یا سب بدل دیں۔ پورے الفاظ اور "
       "حروف کی صورت کا انتخاب آپ کا ہے۔",
       {"⌘F", "⌥⌘F", "⌘G"}},
      {act(28), "versions", "Never lose a draft",
       "Save a version whenever a draft is worth keeping. Compare it with the script later, or bring it back; Qirt "
       "also keeps one version of each day you write.",
       "کوئی مسودہ کبھی ضائع نہیں",
       "جب بھی کوئی مسودہ رکھنے کے قابل ہو، اس کا نسخہ محفوظ کریں۔ بعد میں اسے اسکرپٹ سے ملائیں یا واپس لے آئیں؛ قرت ہر اس دن "
       "کا ایک نسخہ بھی رکھتا ہے جس دن آپ لکھیں۔",
       {"⌥⌘S", "⌥⇧⌘S"}},
      {act(39), "checks", "Check the script",
       "The checks look for what slips past the eye: empty scenes, speeches that run too long, a name spelt two "
       "ways. Click a finding to go to its line.",
       "اسکرپٹ کی جانچ",
       "جانچ وہ چیزیں ڈھونڈتی ہے جو نظر سے رہ جاتی ہیں: خالی مناظر، بہت لمبے مکالمے، ایک نام کی دو صورتیں۔ کسی نتیجے پر کلک "
       "کریں تو اس کی سطر پر پہنچ جائیں۔",
       {}},
      {act(script_settings_kind), "revisions", "Revisions and locked pages",
       "Once the script is in production, lock its scene numbers and pages and mark each round of changes in its "
       "own revision colour, so everyone sees what changed.",
       "ترامیم اور مقفل صفحات",
       "اسکرپٹ پروڈکشن میں جائے تو اس کے منظر نمبر اور صفحات مقفل کریں اور تبدیلیوں کے ہر دور پر اس کے اپنے رنگ کا نشان "
       "لگائیں، تاکہ سب دیکھ سکیں کہ کیا بدلا۔",
       {}},
  }});
  s.push_back({"Share", "شیئر اور پروڈکشن", {
      {act(1), "export", "PDF, Word and Final Draft",
       "Make a PDF that is ready to print, or hand the script on as a Word, Final Draft, Fountain or plain text "
       "file. Urdu stays in Nastaliq in the PDF.",
       "پی ڈی ایف، ورڈ اور فائنل ڈرافٹ",
       "چھپائی کے لیے تیار پی ڈی ایف بنائیں، یا اسکرپٹ کو ورڈ، فائنل ڈرافٹ، فاؤنٹین یا سادہ متن کی فائل کے طور پر آگے دیں۔ "
       "پی ڈی ایف میں اردو نستعلیق ہی میں رہتی ہے۔",
       {"⌘E", "⌘P"}},
      {act(65), "title", "Title page and your own words",
       "Fill in the title page right on the page: title, credit, author, draft and contact. The words the script "
       "uses for INT., EXT., DAY and CONT'D can be your own, in either language.",
       "سرورق اور اپنے الفاظ",
       "سرورق براہِ راست صفحے پر بھریں: عنوان، کریڈٹ، مصنف، مسودہ اور رابطہ۔ اسکرپٹ میں «اندرونی»، «بیرونی»، «دن» اور «جاری» "
       "جیسے الفاظ آپ اپنے رکھ سکتے ہیں، کسی بھی زبان میں۔",
       {}},
      {act(37), "report", "The report",
       "The report counts pages, scenes and words, shows who speaks how much and where each scene is set, and "
       "exports a breakdown for the production.",
       "رپورٹ",
       "رپورٹ صفحے، مناظر اور الفاظ گنتی ہے، دکھاتی ہے کہ کون کتنا بولتا ہے اور ہر منظر کہاں ہے، اور پروڈکشن کے لیے تفصیل "
       "برآمد کرتی ہے۔",
       {"⇧⌘R"}},
      {act(13), "ai_writing", "Write with AI",
       "With your own Google AI key, Qirt can turn Roman Urdu into Urdu, tighten a line, fix its spelling, make "
       "dialogue sound natural, translate, or continue a scene. One undo takes it back.",
       "اے آئی کے ساتھ لکھیں",
       "اپنی گوگل اے آئی کلید کے ساتھ قرت رومن اردو کو اردو بنا سکتا ہے، سطر مختصر کر سکتا ہے، املا درست کر سکتا ہے، مکالمہ "
       "فطری بنا سکتا ہے، ترجمہ کر سکتا ہے یا منظر آگے بڑھا سکتا ہے۔ ایک بار واپس کریں تو سب پہلے جیسا۔",
       {}},
      {act(no_action_kind), "serials", "A whole serial in one file",
       "A drama serial keeps all its episodes in one file. Add, reorder and cut episodes, search them all at once "
       "and export them together or one by one.",
       "پورا ڈرامہ ایک فائل میں",
       "ڈرامہ سیریل اپنی ساری اقساط ایک ہی فائل میں رکھتا ہے۔ اقساط شامل کریں، ان کی ترتیب بدلیں یا نکالیں، سب میں ایک ساتھ "
       "تلاش کریں اور انہیں اکٹھے یا الگ الگ برآمد کریں۔",
       {}},
      {act(no_action_kind), "habits", "Goals and sprints",
       "Set a daily goal of words and watch the days add up, or start a writing sprint and write against the "
       "clock until it runs out.",
       "ہدف اور اسپرنٹ",
       "روزانہ الفاظ کا ہدف رکھیں اور دن جڑتے دیکھیں، یا لکھنے کا اسپرنٹ شروع کریں اور وقت ختم ہونے تک گھڑی کے مقابلے میں "
       "لکھیں۔",
       {}},
  }});
  s.push_back({"Make it yours", "اپنی مرضی", {
      {act(38), "home", "Home: all your scripts",
       "Home shows the scripts you worked on, newest first, with how far each has come. Open one with a click.",
       "ہوم: آپ کے سارے اسکرپٹ",
       "ہوم پر وہ اسکرپٹ ہیں جن پر آپ نے کام کیا، نئے پہلے، اور ہر ایک کتنا آگے بڑھا۔ ایک کلک سے کوئی بھی کھولیں۔",
       {"⇧⌘H"}},
      {act(30), "focus", "Just the page",
       "Focus mode hides everything but the page you are writing on. Typewriter scrolling keeps the line you type "
       "in the middle of the window.",
       "صرف صفحہ",
       "توجہ موڈ میں لکھے جانے والے صفحے کے سوا سب کچھ چھپ جاتا ہے۔ ٹائپ رائٹر اسکرولنگ لکھی جانے والی سطر کو کھڑکی کے بیچ "
       "میں رکھتی ہے۔",
       {"⇧⌘F"}},
      {act(42), "look", "Light, dark, size and contrast",
       "Choose a light, dark or sepia look, or follow the system, make the interface larger, and raise the "
       "contrast when you need it.",
       "روشن، گہرا، سائز اور واضح رنگ",
       "روشن، گہرا یا کاغذی انداز چنیں یا سسٹم کے مطابق رکھیں، انٹرفیس بڑا کریں، اور ضرورت ہو تو رنگ زیادہ واضح کریں۔",
       {"⌘,"}},
      {act(57), "shortcuts", "Every shortcut",
       "The shortcuts sheet lists every key Qirt knows, grouped by what they do.",
       "تمام شارٹ کٹ",
       "شارٹ کٹ کی فہرست میں وہ ساری کنجیاں ہیں جو قرت جانتا ہے، کام کے لحاظ سے گروہوں میں۔",
       {"⌘/"}},
  }});
  return s;
}

}  // namespace

const std::vector<GuideSection>& guide_sections() {
  static const std::vector<GuideSection> sections = build();
  return sections;
}

const GuideTopic* find_topic(std::string_view key) {
  for (const GuideSection& section : guide_sections())
    for (const GuideTopic& topic : section.topics)
      if (topic.key == key) return &topic;
  return nullptr;
}

}  // namespace qirt::help
