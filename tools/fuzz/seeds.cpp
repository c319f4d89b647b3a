// Writes a first corpus for each fuzz target into the folder given: a
// Fountain script, a Final Draft document, InPage text codes and a script's
// stored image, each with every kind of block, title fields and emphasis.

#include <filesystem>
#include <fstream>
#include <string>

#include "qirt/core/title_page.hpp"
#include "qirt/formats/fdx.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/image.hpp"

namespace {

using namespace qirt;

Script sample() {
  Script s;
  s.title.fields = {title_page::new_field("Title", "The Long Night"), title_page::new_field("Author", "سنا میر")};
  s.title.fields[0].marks = {Mark{4, 8, Emphasis{true, false, false}}};
  s.blocks = {Block::make(BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"),
              Block::make(BlockKind::Action, "Rain on the roof. علی چائے بناتا ہے۔"),
              Block::make(BlockKind::Character, "AHMED"),
              Block::make(BlockKind::Parenthetical, "(quietly)"),
              Block::make(BlockKind::Dialogue, "One more cup.\n\nThen home."),
              Block::make(BlockKind::Transition, "CUT TO:"),
              Block::make(BlockKind::Centered, "THE END"),
              Block::make(BlockKind::Lyric, "la la"),
              Block::make(BlockKind::Shot, "CLOSE ON THE KETTLE")};
  s.blocks[1].marks = {Mark{0, 4, Emphasis{false, true, true}}};
  s.blocks[0].note = "check the date";
  s.blocks[0].scene_number = "12A";
  s.blocks[1].alternates = {Alternate{"Rain.", {}}};
  return s;
}

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  const Script script = sample();
  write(dir / "fountain" / "sample.fountain", fountain::write(script));
  write(dir / "fdx" / "sample.fdx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\"><Content>"
        "<Paragraph Type=\"Scene Heading\" Number=\"1\"><Text Style=\"Bold\">INT. A &amp; B</Text></Paragraph>"
        "<Paragraph Type=\"Action\"><Text>Rain </Text><Text Style=\"Italic+Underline\">falls</Text></Paragraph>"
        "<Paragraph><DualDialogue><Paragraph Type=\"Character\"><Text>BOB</Text></Paragraph>"
        "<Paragraph Type=\"Dialogue\"><Text>Hi &lt;there&gt;</Text></Paragraph></DualDialogue></Paragraph>"
        "</Content><TitlePage><Content><Paragraph Alignment=\"Center\"><Text>Night Bus</Text></Paragraph>"
        "</Content></TitlePage></FinalDraft>");
  // A text record as InPage files hold them: the marker, the record's
  // length, Urdu in InPage codes and a Latin cue, then the end pattern.
  const std::string body = "\x04\xa2\x04\xa4\x04\x81 \x04\xa6\x04\x81 \x04\x92\x04\xa2\x04\x91\x04\xa4 AMNA: \x04\xa1\x04\xa2\x0d";
  std::string record("\x0d\x00\x00\x00\x00\x00", 6);
  for (int k = 0; k < 4; ++k) record += static_cast<char>((body.size() >> (8 * k)) & 0xFF);
  record += body;
  record += std::string("\x00\x00\x00\x00\x00\xff\xff\xff\xff", 9);
  write(dir / "inpage" / "record.inp", record);
  const auto image = store::script_image(script);
  if (!image) return 1;
  write(dir / "store" / "sample.image", std::string(image->begin(), image->end()));
  return 0;
}
