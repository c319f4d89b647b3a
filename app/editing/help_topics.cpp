// The guide's topic table: keys, titles, bodies, links and key hints.

#include "app/editing/help.hpp"

namespace qirt::help {
namespace {

// Holds the guide's whole text as one table and looks topics up in it. build fills the sections,
// using act to make each topic's link; guide_sections builds the table on the first call and hands
// out the same one afterwards, and find_topic searches it by key. open_guide_topic then follows
// the link of the topic it found: kinds 72 to 74 it handles itself, and other kinds go to
// palette::command_message. Topics are told apart by key alone, so a key must occur only once in
// the whole table.
CommandAction act(std::uint8_t kind, std::uint8_t argument = 0) {
  // Only the kind and the argument are set here; anything else in a CommandAction stays as its
  // default construction leaves it.
  CommandAction a;
  a.kind = kind;
  a.argument = argument;
  return a;
}

// Topics are filled by position: link, key, English title and body, Urdu title and body, then key
// hints. The key and the four texts share one type, so two of them swapped would still compile and
// show up only in the guide. Adjacent literals are joined with nothing between them, so a piece
// that runs on to the next line has to end in its own space, or two words stick together. The
// views point at the literals themselves, which last as long as the program.
std::vector<GuideSection> build() {
  // The order of the push_back calls is the order in which guide_sections gives the sections and
  // find_topic searches them. guide_section_count and guide_topic_count in the header are written
  // by hand, so adding or removing a topic means changing them too: 6 + 6 + 4 + 6 + 4 = 26.
  std::vector<GuideSection> s;
  // Four of these six topics carry no_action_kind: can_try is false for them, and open_guide_topic
  // notes the key as tried and then returns with the guide still open. drama_form carries
  // script_settings_kind, which opens the settings on tab 0. Its body spells out the way through
  // them by label (This script, Urdu, Format), so renaming one of those labels means changing the
  // text in both languages. An empty {} in last place means that the topic has no key hints.
  s.push_back({"Write", "لکھیں", {
      {act(no_action_kind), "flow", "Enter and Tab do the formatting",
       "Start a scene with INT. or EXT. and Qirt knows it is a heading. Enter moves on to the next element, Tab "
       "changes the one you are in: action, character, dialogue. The page lays itself out as you type.",
       "اینٹر اور ٹیب ترتیب خود کرتے ہیں",
       "منظر کو «اندرونی» یا «بیرونی» سے شروع کریں تو قرت اسے عنوان سمجھ لیتا ہے۔ اینٹر اگلے عنصر پر لے جاتا ہے، "
       "ٹیب موجودہ عنصر بدلتا ہے: ایکشن، کردار، مکالمہ۔ صفحہ لکھتے لکھتے خود ترتیب پاتا ہے۔",
       {"↩", "⇥", "⇧⇥", "⌘1–9"}},
      {act(27), "urdu", "Urdu and English, line by line",
       "Each line takes its own direction, so Urdu and English sit side by side, even in one line. No Urdu "
       "keyboard? Turn on the phonetic keyboard and type Urdu with English letters.",
       "اردو اور انگریزی، سطر بہ سطر",
       "ہر سطر اپنی سمت خود لیتی ہے، اس لیے اردو اور انگریزی ساتھ ساتھ چلتی ہیں، ایک ہی سطر میں بھی۔ اردو کی "
       "بورڈ نہیں ہے؟ صوتی کی بورڈ آن کریں اور انگریزی حروف سے اردو لکھیں۔",
       {"⇧⌘U"}},
      {act(script_settings_kind), "drama_form", "Write in the TV drama form",
       "Set an Urdu script's pages the way Pakistani TV dramas are written: Settings, This script, Urdu, Format: "
       "TV drama. Each scene opens with its number (bold and underlined), cast, place and time; action is set in "
       "brackets; each name stands bold with a colon beside its lines; «کٹ» is centred. In the screenplay form, "
       "Urdu names and scene headings are bold, since Nastaliq has no capitals. A centred «وقفہ» marks a "
       "commercial break (⌘K, Insert a commercial break): the next part starts a new page, and «ختم شد» closes "
       "the episode. Each scene on a new page lets you pull pages for the shooting days. You type as before: "
       "Qirt sets it out, on the pages, in the PDF and in Word files for the channel.",
       "ٹی وی ڈرامے کی طرز پر لکھیں",
       "اردو اسکرپٹ کے صفحات اسی طرح ترتیب دیں جیسے پاکستانی ٹی وی ڈرامے لکھے جاتے ہیں: ترتیبات، یہ اسکرپٹ، "
       "اردو، طرز: ٹی وی ڈرامہ۔ ہر منظر اپنے نمبر (بولڈ اور انڈرلائن)، کرداروں، مقام اور وقت سے شروع ہوتا ہے؛ "
       "ایکشن قوسین میں آتا ہے؛ ہر نام بولڈ اور کولن (:) کے ساتھ اپنے مکالمے کے برابر ہوتا ہے؛ «کٹ» درمیان میں "
       "ہوتا ہے۔ اسکرین پلے کی طرز میں اردو نام اور منظر کے عنوان بولڈ ہوتے ہیں، کیونکہ نستعلیق میں بڑے حروف "
       "نہیں ہوتے۔ درمیان میں لکھا «وقفہ» کمرشل بریک کا نشان ہے (⌘K، کمرشل بریک ڈالیں): اگلا حصہ نئے صفحے سے "
       "شروع ہوتا ہے، اور «ختم شد» قسط کو ختم کرتا ہے۔ ہر منظر نئے صفحے پر ہو تو شوٹنگ کے دنوں کے لیے صفحے الگ "
       "کیے جا سکتے ہیں۔ آپ پہلے کی طرح لکھتے رہیں: قرت صفحات پر، پی ڈی ایف میں اور چینل کے لیے ورڈ فائلوں میں "
       "سب ترتیب دے دیتا ہے۔",
       {}},
      {act(no_action_kind), "complete", "Let Qirt finish the words",
       "Names, places and times you have used come up as you type a cue or a heading. Tab takes the suggestion.",
       "لفظ قرت کو مکمل کرنے دیں",
       "کردار کا نام یا منظر کا عنوان لکھتے ہوئے، پہلے استعمال کیے گئے نام، مقام اور وقت سامنے آ جاتے ہیں۔ ٹیب "
       "تجویز کو قبول کر لیتا ہے۔",
       {"⇥"}},
      {act(no_action_kind), "context", "Right-click for what you need",
       "Right-click a line for what fits it: cut, copy, paste and the selection's styles; a comment or an "
       "alternate line; on a heading, the scene's note, bookmark, colour, story day and place; on a cue or a "
       "speech, the character's profile; and what a mistyped line should be (a cue typed as action, a heading "
       "typed as anything).",
       "دایاں کلک، جو چاہیے وہی",
       "کسی سطر پر دائیں کلک کریں تو وہی ملتا ہے جو اس کے کام کا ہو: کاٹنا، نقل، چسپاں کرنا اور انتخاب کے انداز؛ "
       "تبصرہ یا سطر کا کوئی اور روپ؛ عنوان پر منظر کا نوٹ، بک مارک، رنگ، کہانی کا دن اور مقام؛ کردار کے نام یا مکالمے پر "
       "کردار کا خاکہ؛ اور غلط لکھی سطر اصل میں کیا ہونی چاہیے (ایکشن کی طرح لکھا کردار کا نام، یا کسی بھی طرح "
       "لکھا عنوان)۔",
       {}},
      {act(no_action_kind), "style", "Bold, italic, underline and dual dialogue",
       "Style a word or the whole line, and put two speakers side by side with dual dialogue.",
       "جلی، ترچھا، خط کشیدہ اور دوہرا مکالمہ",
       "ایک لفظ یا پوری سطر کا انداز بدلیں، اور دوہرے مکالمے سے دو بولنے والوں کو ساتھ ساتھ رکھیں۔",
       {"⌘B", "⌘I", "⌘U", "⌘D"}},
  }});
  // The doubled backslash in the scenes topic is a single character in the text, so its hint reads
  // ⌘ and one backslash. days is the one link in the table with an argument other than 0: act(41,
  // 1) sets kind 41 and argument 1. characters carries character_profile_kind, which opens the
  // profile of the first entry in the script's character statistics; when there are no characters
  // yet, the guide closes and no profile opens.
  s.push_back({"Shape the story", "کہانی کی ترتیب", {
      {act(2), "scenes", "Every scene, one step away",
       "The scene list shows every scene with its place, time and length. Search any scene or page from the "
       "command bar, move scenes up and down, colour and bookmark them. Drag the sidebar's edge to make it "
       "wider; hide it with ⌘\\ and the scenes stay as marks at the edge of the pages: point at them to see the "
       "list.",
       "ہر منظر بس ایک قدم دور",
       "مناظر کی فہرست ہر منظر کو اس کے مقام، وقت اور طوالت کے ساتھ دکھاتی ہے۔ کمانڈ بار سے کوئی بھی منظر یا "
       "صفحہ تلاش کریں، مناظر کو اوپر نیچے کریں، انہیں رنگ دیں اور بک مارک کریں۔ سائیڈ بار کا کنارہ کھینچ کر اسے "
       "چوڑا کریں؛ ⌘\\ سے چھپائیں تو مناظر صفحات کے کنارے پر نشانوں کی صورت رہتے ہیں: ان پر ماؤس لائیں تو فہرست "
       "دکھائی دیتی ہے۔",
       {"⌘K", "⌘\\", "⌥⌘↑", "⌥⌘↓", "⌥⌘B"}},
      {act(36), "cards", "See the story as index cards",
       "Every scene as a card with its note and cast. Drag cards to reorder the scenes.",
       "کہانی انڈیکس کارڈز پر",
       "ہر منظر ایک کارڈ کی صورت، اپنے نوٹ اور کرداروں کے ساتھ۔ کارڈ کھینچ کر مناظر کی ترتیب بدلیں۔",
       {"⇧⌘B"}},
      {act(40), "read_aloud", "Hear it read aloud",
       "Add your ElevenLabs key in the AI panel (the sparkle beside Settings), then press ⌥⌘R, or the speaker on "
       "a scene in the sidebar: a narrator reads the action and each character their own lines, in a voice you "
       "can choose in their profile. Before reading, the arrows beside the scene's name pick another scene, and "
       "Qirt says what it will cost; lines heard once play again for free. When a scene ends, Read the next "
       "scene goes on, one scene at a time. The 1× button changes the speed, at the voice's own pitch; a click "
       "on the track under the line jumps to any line, and when it ends, Play again hears it once more. To "
       "change a voice, click the name of whoever is reading: filter by gender and style, hear a sample, and "
       "pick; Pakistani and Urdu voices come first.",
       "پڑھ کر سنیں",
       "اے آئی پینل (ترتیبات کے ساتھ چمکتا نشان) میں اپنی ElevenLabs کلید ڈالیں، پھر ⌥⌘R دبائیں، یا سائیڈ بار "
       "میں کسی منظر کے اسپیکر پر کلک کریں: راوی ایکشن پڑھتا ہے اور ہر کردار اپنے مکالمے، اس آواز میں جو آپ اس "
       "کے خاکے میں چن سکتے ہیں۔ پڑھنے سے پہلے منظر کے نام کے ساتھ تیر کوئی اور منظر چنتے ہیں، اور قرت بتا دیتا "
       "ہے کہ کتنا خرچ آئے گا؛ ایک بار سنی سطریں دوبارہ مفت چلتی ہیں۔ منظر ختم ہو تو «اگلا منظر پڑھیں» ایک ایک "
       "منظر آگے بڑھتا ہے۔ 1× کا بٹن رفتار بدلتا ہے، آواز کی اپنی پچ پر؛ سطر کے نیچے ٹریک پر کلک کسی بھی سطر پر "
       "لے جاتا ہے، اور ختم ہونے پر «دوبارہ چلائیں» اسے ایک بار پھر سناتا ہے۔ آواز بدلنی ہو تو جو پڑھ رہا ہے اس "
       "کے نام پر کلک کریں: جنس اور انداز سے چھانٹیں، نمونہ سنیں اور چن لیں؛ پاکستانی اور اردو آوازیں سب سے پہلے "
       "آتی ہیں۔",
       {"⌥⌘R"}},
      {act(41, 1), "days", "Keep track of story days",
       "Mark the scene where a new day of the story starts; the scenes after it carry that day, and the checks "
       "warn when time runs backwards.",
       "کہانی کے دنوں کا حساب",
       "جس منظر سے کہانی کا نیا دن شروع ہو اس پر نشان لگائیں؛ اس کے بعد کے مناظر اسی دن کے گنے جاتے ہیں، اور وقت "
       "الٹا چلنے لگے تو جانچ خبردار کرتی ہے۔",
       {}},
      {act(character_profile_kind), "characters", "Characters and their names",
       "Each character has a profile and every line they speak. Link a name written two ways (AHMED and احمد) so "
       "they count as one, and rename a character everywhere at once.",
       "کردار اور ان کے نام",
       "ہر کردار کا ایک خاکہ ہے جس میں اس کا بولا ہر مکالمہ بھی ہے۔ دو طرح لکھے نام (AHMED اور احمد) کو جوڑیں "
       "تاکہ دونوں ایک ہی کردار گنے جائیں، اور کسی کردار کا نام ہر جگہ ایک ساتھ بدلیں۔",
       {}},
      {act(49), "notes", "Notes, comments and other versions",
       "Keep a note on a scene, comment on a line, and keep another version of a line to choose later. None of "
       "it prints.",
       "نوٹ، تبصرے اور روپ",
       "کسی منظر پر نوٹ رکھیں، کسی سطر پر تبصرہ کریں، اور سطر کا کوئی اور روپ رکھ لیں تاکہ بعد میں چن سکیں۔ ان "
       "میں سے کچھ بھی چھپتا نہیں۔",
       {"⌥⌘N", "⌥⌘M", "⌥⌘L"}},
  }});
  // act(26, 0) makes the same link as act(26), since the argument is 0 unless given. revisions
  // shares script_settings_kind with drama_form, so both open the settings on the same tab, and
  // only their keys keep them apart in visited_topics. The other three are ordinary commands:
  // open_guide_topic closes the guide and returns the message command_message has for the link, or
  // no message when it has none.
  s.push_back({"Revise", "نظرِ ثانی", {
      {act(26, 0), "find", "Find and replace",
       "Search in either language, only in dialogue or only in headings if you like, and replace everywhere in "
       "one step.",
       "تلاش اور تبدیلی",
       "کسی بھی زبان میں تلاش کریں، چاہیں تو صرف مکالموں یا صرف عنوانوں میں، اور ایک ہی قدم میں ہر جگہ بدل دیں۔",
       {"⌘F", "⌥⌘F", "⌘G"}},
      {act(28), "versions", "Never lose a draft",
       "Qirt saves as you write. Keep a version with one key, compare it with today, and go back whenever you "
       "like.",
       "کوئی مسودہ کبھی ضائع نہیں",
       "آپ لکھتے جائیں، قرت ساتھ ساتھ محفوظ کرتا رہتا ہے۔ ایک کنجی دبا کر ورژن رکھ لیں، اس کا آج سے موازنہ کریں، "
       "اور جب چاہیں واپس جائیں۔",
       {"⌥⌘S", "⌥⇧⌘S"}},
      {act(39), "checks", "Check the script",
       "Gentle warnings about what producers send scripts back for: names spelled two ways, headings without a "
       "time, cues without lines, very long speeches.",
       "اسکرپٹ کی جانچ",
       "ان باتوں پر نرم اشارے جن کی وجہ سے پروڈیوسر اسکرپٹ واپس بھیج دیتے ہیں: دو طرح لکھے نام، بغیر وقت کے "
       "عنوان، بغیر مکالمے کے کردار کے نام، بہت لمبے مکالمے۔",
       {}},
      {act(script_settings_kind), "revisions", "Revisions and locked pages",
       "Mark changes in the industry's revision colours, lock scene numbers and pages, and omit a scene without "
       "renumbering the rest.",
       "ترامیم اور مقفل صفحات",
       "تبدیلیوں پر انڈسٹری کے ترمیمی رنگوں میں نشان لگائیں، منظر نمبر اور صفحات مقفل کریں، اور باقی کی نمبرنگ "
       "بدلے بغیر کوئی منظر نکال دیں۔",
       {}},
  }});
  // serials and habits have no link; with the four under Write that makes six topics that are only
  // read, so 20 of the 26 can be tried, and a tally of tried topics has to go by can_try to come
  // out right. Shortcuts are named in the bodies as well as in the hints: ai_writing speaks of ⌘K
  // and ⌘Z while its hint list is empty. A changed shortcut therefore means looking through the
  // texts in both languages, not just the last field of each topic.
  s.push_back({"Share", "شیئر اور پروڈکشن", {
      {act(1), "export", "PDF, Word and Final Draft",
       "Export a PDF that looks exactly like the screen, with a watermark or an actor's lines highlighted, or a "
       "Word, Final Draft or Fountain file.",
       "پی ڈی ایف، ورڈ اور فائنل ڈرافٹ",
       "ایسی پی ڈی ایف بنائیں جو بالکل اسکرین جیسی ہو، واٹر مارک کے ساتھ یا کسی اداکار کے مکالمے نمایاں کر کے، "
       "یا ورڈ، فائنل ڈرافٹ یا فاؤنٹین فائل۔",
       {"⌘E", "⌘P"}},
      {act(65), "title", "Title page and your own words",
       "Type the title page on the page itself: click a line and write, Tab or Return for the next field (Return "
       "makes a new line in Contact), Escape when done. Right-click a line for its text size and alignment, and "
       "to choose which fields are on the page. And choose the words the script prints for INT., NIGHT, CONT'D "
       "and CUT TO.",
       "سرورق اور اپنے الفاظ",
       "سرورق صفحے پر ہی لکھیں: کسی سطر پر کلک کر کے لکھیں، اگلے خانے کے لیے ٹیب یا ریٹرن (رابطے کے خانے میں "
       "ریٹرن نئی سطر بناتا ہے)، اور ختم ہو تو ایسکیپ۔ کسی سطر پر دائیں کلک سے اس کے متن کا سائز اور ترتیب "
       "بدلیں، اور چنیں کہ صفحے پر کون سے خانے ہوں۔ اور وہ الفاظ بھی چنیں جو اسکرپٹ INT.، NIGHT، CONT'D اور CUT "
       "TO کی جگہ چھاپے۔",
       {}},
      {act(37), "report", "The report",
       "Pages, running time, who speaks how much, day and night, and a scene breakdown to export for the "
       "production.",
       "رپورٹ",
       "صفحات، دورانیہ، کون کتنا بولتا ہے، دن اور رات، اور پروڈکشن کے لیے برآمد کرنے کو مناظر کی تفصیل۔",
       {"⇧⌘R"}},
      {act(13), "ai_writing", "Write with AI",
       "Add your Google AI key in the AI panel (the sparkle beside Settings; a key is free from Google AI "
       "Studio). Then select words, or put the caret in a line, and choose from ⌘K or a right-click: Roman Urdu "
       "to Urdu turns «chai peeni hai» into Urdu script; Improve, Make it shorter, Fix spelling and grammar, "
       "Make the dialogue natural and Translate rewrite it in place; Continue the scene writes its next beats. "
       "Each is one step ⌘Z takes back, and only the words you ask about go to Google.",
       "اے آئی کے ساتھ لکھیں",
       "اے آئی پینل (ترتیبات کے ساتھ چمکتا نشان) میں اپنی گوگل اے آئی کلید ڈالیں (کلید Google AI Studio سے مفت "
       "ملتی ہے)۔ پھر الفاظ چنیں، یا کرسر کسی سطر میں رکھیں، اور ⌘K یا دائیں کلک سے چنیں: «رومن اردو سے اردو» "
       "«chai peeni hai» کو اردو رسم الخط میں بدل دیتا ہے؛ بہتر بنائیں، مختصر کریں، املا اور گرامر درست کریں، "
       "مکالمہ فطری بنائیں اور ترجمہ کریں، یہ سب اسی جگہ دوبارہ لکھ دیتے ہیں؛ «منظر آگے بڑھائیں» اس کے اگلے لمحے "
       "لکھتا ہے۔ ہر ایک ایسا قدم ہے جسے ⌘Z واپس لے لیتا ہے، اور صرف وہی الفاظ گوگل کو جاتے ہیں جن کے بارے میں "
       "آپ پوچھیں۔",
       {}},
      {act(no_action_kind), "serials", "A whole serial in one file",
       "Add episodes to a script and it becomes a serial: switch between episodes, see every episode's cards, "
       "and export them all as one PDF. Each page after the first carries the episode header: the serial's "
       "title, the episode and its own title (Episode title on the title page), the scene and the page number. "
       "Settings, This script, Episode header turns it on or off.",
       "پورا ڈرامہ ایک فائل میں",
       "اسکرپٹ میں اقساط جوڑیں تو وہ سیریل بن جاتا ہے: اقساط کے درمیان آئیں جائیں، ہر قسط کے کارڈ دیکھیں، اور سب "
       "کو ایک پی ڈی ایف میں برآمد کریں۔ پہلے کے بعد ہر صفحے پر قسط کا سرنامہ ہوتا ہے: سیریل کا نام، قسط اور اس "
       "کا اپنا عنوان (سرورق پر قسط کا عنوان)، منظر اور صفحہ نمبر۔ ترتیبات، یہ اسکرپٹ، «قسط کا سرنامہ» سے اسے آن "
       "یا بند کریں۔",
       {}},
      {act(no_action_kind), "habits", "Goals and sprints",
       "Set a daily word goal, run a timed writing sprint, and see your streak and your best hours in the "
       "report.",
       "ہدف اور اسپرنٹ",
       "روزانہ الفاظ کا ہدف رکھیں، وقت کی پابندی والا لکھنے کا اسپرنٹ چلائیں، اور رپورٹ میں اپنا تسلسل اور اپنے "
       "بہترین اوقات دیکھیں۔",
       {}},
  }});
  // All four links here go through command_message, as 38, 30, 42 and 57 are none of the kinds the
  // guide handles itself. A new command topic needs no change in open_guide_topic as long as
  // command_message knows its kind; a topic that should do something else needs a kind of its own
  // and a branch there, the way 72 and 73 have theirs.
  s.push_back({"Make it yours", "اپنی مرضی", {
      {act(38), "home", "Home: all your scripts",
       "Home, at the top of the sidebar under New script and Search, starts a new script, opens one from your "
       "computer, and shows the scripts you opened lately as pages. Click one to carry on where you left off; "
       "its ⋯ (or a right-click) shows the file in its folder, makes a copy, or takes it off the list.",
       "ہوم: آپ کے سارے اسکرپٹ",
       "ہوم، سائیڈ بار کے اوپر «نیا اسکرپٹ» اور «تلاش» کے نیچے، نیا اسکرپٹ شروع کرتا ہے، آپ کے کمپیوٹر سے کوئی "
       "اسکرپٹ کھولتا ہے، اور حال میں کھولے گئے اسکرپٹ صفحات کی صورت دکھاتا ہے۔ کسی پر کلک کریں اور وہیں سے "
       "لکھیں جہاں چھوڑا تھا؛ اس کا ⋯ (یا دائیں کلک) فائل کو اس کے فولڈر میں دکھاتا ہے، نقل بناتا ہے، یا اسے "
       "فہرست سے ہٹا دیتا ہے۔",
       {"⇧⌘H"}},
      {act(30), "focus", "Just the page",
       "Focus mode hides everything but the page; typewriter scrolling keeps the line you write in the middle.",
       "صرف صفحہ",
       "توجہ موڈ صفحے کے سوا سب کچھ چھپا دیتا ہے؛ ٹائپ رائٹر اسکرولنگ جس سطر پر آپ لکھ رہے ہیں اسے درمیان میں "
       "رکھتی ہے۔",
       {"⇧⌘F"}},
      {act(42), "look", "Light, dark, size and contrast",
       "Choose light, dark or sepia, a larger interface, or stronger contrast, all in Preferences.",
       "روشن، گہرا، سائز اور واضح رنگ",
       "روشن، گہرا یا کاغذی انداز، بڑا انٹرفیس، یا زیادہ واضح رنگ چنیں، سب ترجیحات میں۔",
       {"⌘,"}},
      {act(57), "shortcuts", "Every shortcut",
       "Qirt is made to be written without the mouse. The shortcut sheet lists every key.",
       "تمام شارٹ کٹ",
       "قرت اس طرح بنا ہے کہ ماؤس کے بغیر لکھا جا سکے۔ شارٹ کٹ کی فہرست میں ہر کنجی موجود ہے۔",
       {"⌘/"}},
  }});
  // Returning the local by name lets it be moved or built in place, so the topics are not copied
  // once more on their way into the static in guide_sections.
  return s;
}

}  // namespace

// Gives out a reference to the one table, not a copy. It is const and nothing here changes it
// after it is built, so sections and topics keep their addresses and callers can hold pointers to
// them while the program runs.
const std::vector<GuideSection>& guide_sections() {
  // A static inside a function is built when the function is first called, and the language has
  // other threads wait until that is done, so build runs once. This also makes the table ready for
  // code that asks for it during start-up, which a static at file level could not promise across
  // source files.
  static const std::vector<GuideSection> sections = build();
  return sections;
}

// The key has to match exactly, capitals included: "flow" finds its topic and "Flow" finds none.
// The pointer leads into the table held by guide_sections, so the caller does not own it and must
// not delete it. The loop variables are references for the same reason: with copies, the address
// returned would be that of a local that is gone after the return.
const GuideTopic* find_topic(std::string_view key) {
  // Goes through the sections in guide order and stops at the first match, so a repeated key would
  // hide the later topic. "shortcuts", the last one in the table, is reached after 25 comparisons
  // that fail.
  for (const GuideSection& section : guide_sections())
    for (const GuideTopic& topic : section.topics)
      if (topic.key == key) return &topic;
  // An unknown key gives null, which callers have to check for. open_guide_topic does so before it
  // notes the key, so it never records one that is not in the table.
  return nullptr;
}

}  // namespace qirt::help
