/*
 * Holds the whole text of the guide as one constant table and hands it out by reference. The table
 * is nested: chapters hold their titles in both languages and a list of topics, and a topic holds
 * its key, its try flag, its texts and its shortcuts. Nothing here picks a language, formats a key
 * or records progress; a caller reads the English or the Urdu fields itself and keeps any state
 * elsewhere. The order written here is the order a caller walks, so moving a chapter or a topic in
 * the source moves it for whoever indexes or iterates the table.
 */
#include "app/view/guide_topics.hpp"

namespace qirt::view {

// Builds the table on the first call and returns the same object on each later one. Initialisation
// of a function-local static is thread-safe in C++, so no setup call is needed before this one.
// The chapters hold 6, 6, 4, 6 and 4 topics, which adds up to the 26 of `kGuideTopics`. That
// constant is written by hand and nothing in this function compares the two, so adding or removing
// a topic means changing it in the header too. A sixth chapter will not compile until
// `kGuideChapters` grows, while a missing one would leave an empty chapter at the end.
const std::array<GuideChapter, kGuideChapters>& guide_chapters() {
  // The fields are filled by position: key, try flag, English title and body, Urdu title and body,
  // shortcuts. Long bodies are adjacent literals that the compiler joins, so each piece needs its
  // own trailing space, and only a comma ends a field. A lost comma after the title can still
  // compile when the key list is `{}` or has one entry: title and body merge, the later texts move
  // up one field, and the list becomes the Urdu body. Keys must stay distinct, as they tell topics
  // apart. A shortcut named inside a body is plain text, so change it in both languages and in the
  // list.
  static const std::array<GuideChapter, kGuideChapters> chapters = {{
      {"Write",
       "لکھیں",
       {
           {"flow", false, "Enter and Tab do the formatting",
            "Start a scene with INT. or EXT. and Qirt knows it is a heading. Enter moves on to the next element, Tab "
            "changes the one you are in: action, character, dialogue. The page lays itself out as you type.",
            "انٹر اور ٹیب فارمیٹنگ خود کرتے ہیں",
            "منظر INT. یا EXT. سے، یا اندرونی۔ یا بیرونی۔ سے شروع کریں تو Qirt جان لیتا ہے کہ یہ عنوان ہے۔ انٹر اگلے "
            "حصے پر لے جاتا ہے، ٹیب موجودہ حصے کو بدلتا ہے: ایکشن، کردار، مکالمہ۔ آپ لکھتے جائیں، صفحہ خود ترتیب پاتا "
            "جاتا ہے۔",
            {"↩", "⇥", "⇧⇥", "⌘1–9"}},
           {"urdu", true, "Urdu and English, line by line",
            "Each line takes its own direction, so Urdu and English sit side by side, even in one line. No Urdu "
            "keyboard? Turn on the phonetic keyboard and type Urdu with English letters.",
            "اردو اور انگریزی، سطر بہ سطر",
            "ہر سطر اپنی سمت خود لیتی ہے، اس لیے اردو اور انگریزی ساتھ ساتھ چلتی ہیں، ایک ہی سطر میں بھی۔ اردو کی بورڈ "
            "نہیں ہے؟ صوتی کی بورڈ چلائیں اور انگریزی حروف سے اردو لکھیں۔",
            {"⇧⌘U"}},
           {"drama_form", true, "Write in the TV drama form",
            "Set an Urdu script's pages the way Pakistani TV dramas are written: Settings, This script, Urdu, Format: "
            "TV drama. Each scene opens with its number (bold and underlined), cast, place and time; action is set in "
            "brackets; each name stands bold with a colon beside its lines; «کٹ» is centred. In the screenplay form, "
            "Urdu names and scene headings are bold, since Nastaliq has no capitals. A centred «وقفہ» marks a "
            "commercial break (⌘K, Insert a commercial break): the next part starts a new page, and «ختم شد» closes the "
            "episode. Each scene on a new page lets you pull pages for the shooting days. You type as before: Qirt sets "
            "it out, on the pages, in the PDF and in Word files for the channel.",
            "ٹی وی ڈرامے کی طرز پر لکھیں",
            "اردو اسکرپٹ کے صفحات اسی طرح ترتیب دیں جیسے پاکستانی ٹی وی ڈرامے لکھے جاتے ہیں: ترتیبات، یہ اسکرپٹ، اردو، "
            "طرز: ٹی وی ڈرامہ۔ ہر منظر اپنے نمبر (بولڈ اور انڈرلائن)، کرداروں، مقام اور وقت سے شروع ہوتا ہے؛ ایکشن "
            "قوسین میں آتا ہے؛ ہر نام بولڈ اور کولن (:) کے ساتھ اپنے مکالمے کے برابر ہوتا ہے؛ «کٹ» درمیان میں "
            "ہوتا ہے۔ اسکرین پلے کی طرز میں اردو نام اور منظر کے عنوان بولڈ ہوتے ہیں، کیونکہ نستعلیق میں بڑے حروف نہیں "
            "ہوتے۔ درمیان میں لکھا «وقفہ» کمرشل بریک کا نشان ہے (⌘K، کمرشل بریک ڈالیں): اگلا حصہ نئے صفحے سے شروع ہوتا "
            "ہے، اور «ختم شد» قسط کو ختم کرتا ہے۔ ہر منظر نئے صفحے پر ہو تو شوٹنگ کے دنوں کے لیے صفحے الگ کیے جا سکتے "
            "ہیں۔ آپ پہلے کی طرح لکھتے رہیں: Qirt صفحات پر، پی ڈی ایف میں اور چینل کے لیے ورڈ فائلوں میں سب ترتیب دے "
            "دیتا ہے۔",
            {}},
           {"complete", false, "Let Qirt finish the words",
            "Names, places and times you have used come up as you type a cue or a heading. Tab takes the suggestion.",
            "الفاظ Qirt کو مکمل کرنے دیں",
            "کردار کا نام یا منظر کا عنوان لکھتے ہوئے، پہلے استعمال کیے گئے نام، مقام اور وقت سامنے آ جاتے ہیں۔ ٹیب "
            "تجویز کو قبول کر لیتا ہے۔",
            {"⇥"}},
           {"context", false, "Right-click for what you need",
            "Right-click a line for what fits it: cut, copy, paste and the selection's styles; a comment or an "
            "alternate line; on a heading, the scene's note, bookmark, colour, story day and place; on a cue or a "
            "speech, the character's profile; and what a mistyped line should be (a cue typed as action, a heading "
            "typed as anything).",
            "ضرورت کی ہر چیز دائیں کلک پر",
            "کسی سطر پر دائیں کلک کریں تو وہی ملتا ہے جو اس کے کام کا ہو: کاٹنا، نقل، چسپاں کرنا اور انتخاب کے انداز؛ "
            "تبصرہ یا متبادل سطر؛ عنوان پر منظر کا نوٹ، بک مارک، رنگ، کہانی کا دن اور مقام؛ کردار کے نام یا مکالمے پر "
            "کردار کا پروفائل؛ اور غلط لکھی سطر اصل میں کیا ہونی چاہیے (ایکشن کی طرح لکھا کردار کا نام، یا کسی بھی طرح "
            "لکھا عنوان)۔",
            {}},
           {"style", false, "Bold, italic, underline and dual dialogue",
            "Style a word or the whole line, and put two speakers side by side with dual dialogue.",
            "بولڈ، اِٹالک، انڈرلائن اور دوہرا مکالمہ",
            "ایک لفظ یا پوری سطر کا انداز بدلیں، اور دوہرے مکالمے سے دو بولنے والوں کو ساتھ ساتھ رکھیں۔",
            {"⌘B", "⌘I", "⌘U", "⌘D"}},
       }},
      {"Shape the story",
       "کہانی کی ترتیب",
       {
           {"scenes", true, "Every scene, one step away",
            "The scene list shows every scene with its place, time and length. Search any scene or page from the "
            "command bar, move scenes up and down, colour and bookmark them. Drag the sidebar's edge to make it wider; "
            "hide it with ⌘\\ and the scenes stay as marks at the edge of the pages: point at them to see the list.",
            "ہر منظر، بس ایک قدم دور",
            "مناظر کی فہرست ہر منظر کو اس کے مقام، وقت اور طوالت کے ساتھ دکھاتی ہے۔ کمانڈ بار سے کوئی بھی منظر یا صفحہ "
            "تلاش کریں، مناظر کو اوپر نیچے کریں، انہیں رنگ دیں اور بک مارک کریں۔ سائیڈ بار کا کنارہ کھینچ کر اسے چوڑا "
            "کریں؛ ⌘\\ سے چھپائیں تو مناظر صفحات کے کنارے پر نشانوں کی صورت رہتے ہیں: ان پر ماؤس لائیں تو فہرست دکھائی "
            "دیتی ہے۔",
            {"⌘K", "⌘\\", "⌥⌘↑", "⌥⌘↓", "⌥⌘B"}},
           {"cards", true, "See the story as index cards",
            "Every scene as a card with its note and cast. Drag cards to reorder the scenes.",
            "کہانی کو انڈیکس کارڈز کی صورت دیکھیں",
            "ہر منظر ایک کارڈ کی صورت، اپنے نوٹ اور کرداروں کے ساتھ۔ کارڈ کھینچ کر مناظر کی ترتیب بدلیں۔",
            {"⇧⌘B"}},
           {"read_aloud", true, "Hear it read aloud",
            "Add your ElevenLabs key in the AI panel (the sparkle beside Settings), then press ⌥⌘R, or the speaker on a "
            "scene in the sidebar: a narrator reads the action and each character their own lines, in a voice you can "
            "choose in their profile. Before reading, the arrows beside the scene's name pick another scene, and Qirt "
            "says what it will cost; lines heard once play again for free. When a scene ends, Read the next scene goes "
            "on, one scene at a time. The 1× button changes the speed, at the voice's own pitch; a click on the track "
            "under the line jumps to any line, and when it ends, Play again hears it once more. To change a voice, "
            "click the name of whoever is reading: filter by gender and style, hear a sample, and pick; Pakistani and "
            "Urdu voices come first.",
            "پڑھ کر سنیں",
            "اے آئی پینل (ترتیبات کے ساتھ چمکتا نشان) میں اپنی ElevenLabs کلید ڈالیں، پھر ⌥⌘R دبائیں، یا سائیڈ بار میں "
            "کسی منظر کے اسپیکر پر کلک کریں: راوی ایکشن پڑھتا ہے اور ہر کردار اپنے مکالمے، اس آواز میں جو آپ اس کے "
            "پروفائل میں چن سکتے ہیں۔ پڑھنے سے پہلے منظر کے نام کے ساتھ تیر کوئی اور منظر چنتے ہیں، اور Qirt بتا دیتا ہے "
            "کہ کتنا خرچ آئے گا؛ ایک بار سنی سطریں دوبارہ مفت چلتی ہیں۔ منظر ختم ہو تو «اگلا منظر پڑھیں» ایک ایک منظر "
            "آگے بڑھتا ہے۔ 1× کا بٹن رفتار بدلتا ہے، آواز کی اپنی پچ پر؛ سطر کے نیچے ٹریک پر کلک کسی بھی سطر پر لے جاتا "
            "ہے، اور ختم ہونے پر «دوبارہ چلائیں» اسے ایک بار پھر سناتا ہے۔ آواز بدلنی ہو تو جو پڑھ رہا ہے اس کے نام پر "
            "کلک کریں: جنس اور انداز سے چھانٹیں، نمونہ سنیں اور چن لیں؛ پاکستانی اور اردو آوازیں سب سے پہلے آتی ہیں۔",
            {"⌥⌘R"}},
           {"days", true, "Keep track of story days",
            "Mark the scene where a new day of the story starts; the scenes after it carry that day, and the checks "
            "warn when time runs backwards.",
            "کہانی کے دنوں کا حساب رکھیں",
            "جس منظر سے کہانی کا نیا دن شروع ہو اس پر نشان لگائیں؛ اس کے بعد کے مناظر وہی دن لیے رہتے ہیں، اور جانچ "
            "خبردار کرتی ہے جب وقت الٹا چلنے لگے۔",
            {}},
           {"characters", true, "Characters and their names",
            "Each character has a profile and every line they speak. Link a name written two ways (AHMED and احمد) so "
            "they count as one, and rename a character everywhere at once.",
            "کردار اور ان کے نام",
            "ہر کردار کا ایک پروفائل ہے اور اس کا بولا ہر مکالمہ۔ دو طرح لکھے نام (AHMED اور احمد) کو جوڑیں تاکہ وہ ایک "
            "گنے جائیں، اور کسی کردار کا نام ہر جگہ ایک ساتھ بدلیں۔",
            {}},
           {"notes", true, "Notes, comments and other versions",
            "Keep a note on a scene, comment on a line, and keep another version of a line to choose later. None of it "
            "prints.",
            "نوٹس، تبصرے اور متبادل",
            "کسی منظر پر نوٹ رکھیں، کسی سطر پر تبصرہ کریں، اور سطر کا کوئی اور روپ رکھ لیں تاکہ بعد میں چن سکیں۔ ان "
            "میں سے کچھ بھی چھپتا نہیں۔",
            {"⌥⌘N", "⌥⌘M", "⌥⌘L"}},
       }},
      {"Revise",
       "نظرِ ثانی",
       {
           {"find", true, "Find and replace",
            "Search in either language, only in dialogue or only in headings if you like, and replace everywhere in "
            "one step.",
            "تلاش کریں اور بدلیں",
            "کسی بھی زبان میں تلاش کریں، چاہیں تو صرف مکالموں یا صرف عنوانوں میں، اور ایک ہی قدم میں ہر جگہ بدل دیں۔",
            {"⌘F", "⌥⌘F", "⌘G"}},
           {"versions", true, "Never lose a draft",
            "Qirt saves as you write. Keep a version with one key, compare it with today, and go back whenever you "
            "like.",
            "کوئی ڈرافٹ کبھی نہ کھوئیں",
            "آپ لکھتے جائیں، Qirt ساتھ ساتھ محفوظ کرتا رہتا ہے۔ ایک کلید سے ورژن رکھ لیں، اس کا آج سے موازنہ کریں، اور "
            "جب چاہیں واپس جائیں۔",
            {"⌥⌘S", "⌥⇧⌘S"}},
           {"checks", true, "Check the script",
            "Gentle warnings about what producers send scripts back for: names spelled two ways, headings without a "
            "time, cues without lines, very long speeches.",
            "اسکرپٹ کی جانچ",
            "ان باتوں پر نرم اشارے جن کی وجہ سے پروڈیوسر اسکرپٹ واپس بھیج دیتے ہیں: دو طرح لکھے نام، بغیر وقت کے "
            "عنوان، بغیر مکالمے کے کردار کے نام، بہت لمبی تقریریں۔",
            {}},
           {"revisions", true, "Revisions and locked pages",
            "Mark changes in the industry's revision colours, lock scene numbers and pages, and omit a scene without "
            "renumbering the rest.",
            "ترامیم اور مقفل صفحات",
            "تبدیلیوں پر انڈسٹری کے ترمیمی رنگوں میں نشان لگائیں، منظر نمبر اور صفحات مقفل کریں، اور باقی کی نمبرنگ "
            "بدلے بغیر کوئی منظر نکال دیں۔",
            {}},
       }},
      {"Share",
       "شیئر اور پروڈکشن",
       {
           {"export", true, "PDF, Word and Final Draft",
            "Export a PDF that looks exactly like the screen, with a watermark or an actor's lines highlighted, or a "
            "Word, Final Draft or Fountain file.",
            "پی ڈی ایف، ورڈ اور فائنل ڈرافٹ",
            "ایسی پی ڈی ایف بنائیں جو بالکل اسکرین جیسی ہو، واٹر مارک کے ساتھ یا کسی اداکار کے مکالمے نمایاں کر کے، یا "
            "ورڈ، فائنل ڈرافٹ یا فاؤنٹین فائل۔",
            {"⌘E", "⌘P"}},
           {"title", true, "Title page and your own words",
            "Type the title page on the page itself: click a line and write, Tab or Return for the next field (Return "
            "makes a new line in Contact), Escape when done. Right-click a line for its text size and alignment, and "
            "to choose which fields are on the page. And choose the words the script prints for INT., NIGHT, CONT'D "
            "and CUT TO.",
            "سرورق اور آپ کے اپنے الفاظ",
            "سرورق صفحے پر ہی لکھیں: کسی سطر پر کلک کر کے لکھیں، اگلے خانے کے لیے ٹیب یا ریٹرن (رابطے کے خانے میں "
            "ریٹرن نئی سطر بناتا ہے)، اور ختم ہو تو ایسکیپ۔ کسی سطر پر دائیں کلک سے اس کے متن کا سائز اور ترتیب بدلیں، "
            "اور چنیں کہ صفحے پر کون سے خانے ہوں۔ اور وہ الفاظ بھی چنیں جو اسکرپٹ INT.، NIGHT، CONT'D اور CUT TO کی "
            "جگہ چھاپے۔",
            {}},
           {"report", true, "The report",
            "Pages, running time, who speaks how much, day and night, and a scene breakdown to export for the "
            "production.",
            "رپورٹ",
            "صفحات، دورانیہ، کون کتنا بولتا ہے، دن اور رات، اور پروڈکشن کے لیے برآمد کرنے کو مناظر کی تفصیل۔",
            {"⇧⌘R"}},
           {"ai_writing", true, "Write with AI",
            "Add your Google AI key in the AI panel (the sparkle beside Settings; a key is free from Google AI "
            "Studio). Then select words, or put the caret in a line, and choose from ⌘K or a right-click: Roman Urdu "
            "to Urdu turns «chai peeni hai» into Urdu script; Improve, Make it shorter, Fix spelling and grammar, Make "
            "the dialogue natural and Translate rewrite it in place; Continue the scene writes its next beats. Each is "
            "one step ⌘Z takes back, and only the words you ask about go to Google.",
            "اے آئی کے ساتھ لکھیں",
            "اے آئی پینل (ترتیبات کے ساتھ چمکتا نشان) میں اپنی گوگل اے آئی کلید ڈالیں (کلید Google AI Studio سے مفت "
            "ملتی ہے)۔ پھر الفاظ چنیں، یا کرسر کسی سطر میں رکھیں، اور ⌘K یا دائیں کلک سے چنیں: «رومن اردو سے اردو» "
            "«chai peeni hai» کو اردو رسم الخط میں بدل دیتا ہے؛ بہتر بنائیں، مختصر کریں، املا اور گرامر درست کریں، "
            "مکالمہ فطری بنائیں اور ترجمہ کریں، یہ سب اسی جگہ دوبارہ لکھ دیتے ہیں؛ «منظر آگے بڑھائیں» اس کے اگلے لمحے "
            "لکھتا ہے۔ ہر ایک ایسا قدم ہے جسے ⌘Z واپس لے لیتا ہے، اور صرف وہی الفاظ گوگل کو جاتے ہیں جن کے بارے میں آپ "
            "پوچھیں۔",
            {}},
           {"serials", false, "A whole serial in one file",
            "Add episodes to a script and it becomes a serial: switch between episodes, see every episode's cards, and "
            "export them all as one PDF. Each page after the first carries the episode header: the serial's title, "
            "the episode and its own title (Episode title on the title page), the scene and the page number. "
            "Settings, This script, Episode header turns it on or off.",
            "پورا سیریل ایک فائل میں",
            "اسکرپٹ میں اقساط جوڑیں تو وہ سیریل بن جاتا ہے: اقساط کے درمیان آئیں جائیں، ہر قسط کے کارڈ دیکھیں، اور سب "
            "کو ایک پی ڈی ایف میں برآمد کریں۔ پہلے کے بعد ہر صفحے پر قسط کا سرنامہ ہوتا ہے: سیریل کا نام، قسط اور اس کا "
            "اپنا عنوان (سرورق پر قسط کا عنوان)، منظر اور صفحہ نمبر۔ ترتیبات، یہ اسکرپٹ، قسط کا سرنامہ اسے چلاتا یا "
            "بند کرتا ہے۔",
            {}},
           {"habits", false, "Goals and sprints",
            "Set a daily word goal, run a timed writing sprint, and see your streak and your best hours in the report.",
            "اہداف اور اسپرنٹ",
            "روزانہ الفاظ کا ہدف رکھیں، وقت کی پابندی والا لکھنے کا اسپرنٹ چلائیں، اور رپورٹ میں اپنا تسلسل اور اپنے "
            "بہترین اوقات دیکھیں۔",
            {}},
       }},
      {"Make it yours",
       "اپنی مرضی",
       {
           {"home", true, "Home: all your scripts",
            "Home, at the top of the sidebar under New script and Search, starts a new script, opens one from your "
            "computer, and shows the scripts you opened lately as pages. Click one to carry on where you left off; "
            "its ⋯ (or a right-click) shows the file in its folder, makes a copy, or takes it off the list.",
            "ہوم: آپ کے سارے اسکرپٹ",
            "ہوم، سائیڈ بار کے اوپر «نیا اسکرپٹ» اور «تلاش» کے نیچے، نیا اسکرپٹ شروع کرتا ہے، آپ کے کمپیوٹر سے کوئی "
            "اسکرپٹ کھولتا ہے، اور حال میں کھولے گئے اسکرپٹ صفحات کی صورت دکھاتا ہے۔ کسی پر کلک کریں اور وہیں سے لکھیں "
            "جہاں چھوڑا تھا؛ اس کا ⋯ (یا دائیں کلک) فائل کو اس کے فولڈر میں دکھاتا ہے، نقل بناتا ہے، یا اسے فہرست سے "
            "ہٹا دیتا ہے۔",
            {"⇧⌘H"}},
           {"focus", true, "Just the page",
            "Focus mode hides everything but the page; typewriter scrolling keeps the line you write in the middle.",
            "بس صفحہ",
            "فوکس موڈ صفحے کے سوا سب کچھ چھپا دیتا ہے؛ ٹائپ رائٹر اسکرولنگ جس سطر پر آپ لکھ رہے ہیں اسے درمیان میں "
            "رکھتی ہے۔",
            {"⇧⌘F"}},
           {"look", true, "Light, dark, size and contrast",
            "Choose light, dark or sepia, a larger interface, or stronger contrast, all in Preferences.",
            "روشن، گہرا، سائز اور کنٹراسٹ",
            "روشن، گہرا یا کاغذی انداز، بڑا انٹرفیس، یا زیادہ واضح رنگ چنیں، سب ترجیحات میں۔",
            {"⌘,"}},
           {"shortcuts", true, "Every shortcut",
            "Qirt is made to be written without the mouse. The shortcut sheet lists every key.",
            "ہر شارٹ کٹ",
            "یہ پروگرام اس لیے بنا ہے کہ Qirt میں ماؤس کے بغیر لکھا جائے۔ شارٹ کٹ کی فہرست میں ہر کلید موجود ہے۔",
            {"⌘/"}},
       }},
  }};
  // The reference stays valid until the program's statics are destroyed, so callers may keep it,
  // or pointers to its topics, without copying the vectors. The texts and shortcuts are views of
  // string literals, which live as long as the program, so a copied `GuideTopic` does not dangle
  // either. Valid chapter indices run from 0 to 4, and an index that comes from stored state has
  // to be limited before it is used here, because `operator[]` does not check it. Topic counts
  // differ between chapters, so loop over each chapter's own `topics.size()`: index 5 exists in
  // the first chapter but not in the third.
  return chapters;
}

}  // namespace qirt::view
