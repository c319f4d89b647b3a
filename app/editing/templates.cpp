/*
 * Builds a new script from a kind number. A switch lays down the starting blocks, two lines after
 * it add the title fields of the Urdu kinds, and the rest derives the settings from the same
 * number. Kinds 3, 4 and 5 have no case of their own, so like kind 0 they start with one empty
 * scene heading and differ from it only in title fields and settings.
 */
#include "app/editing/templates.hpp"

namespace qirt::title_page {

namespace {

TitleField field(std::string key, std::string value) {
  TitleField f;
  f.key = std::move(key);
  f.value = std::move(value);
  return f;
}

Block block(BlockKind kind, std::string text = {}, bool page_break = false) {
  Block b = Block::make(kind, std::move(text));
  b.page_break_before = page_break;
  return b;
}

}  // namespace

Script template_fields(std::uint8_t kind) {
  // Has to run before the settings: a kind of 9 would get the default block anyway, but the kind
  // >= 3 test would also give it A4 paper.
  if (kind > 5) kind = 0;
  Script s;
  switch (kind) {
    case 1:
      s.blocks = {block(BlockKind::Transition, "FADE IN:"), block(BlockKind::SceneHeading),
                  block(BlockKind::Transition, "FADE OUT.")};
      break;
    case 2:
      s.title.fields = {field("Source", "Episode 1")};
      s.blocks = {block(BlockKind::Centered, "TEASER"),          block(BlockKind::SceneHeading),
                  block(BlockKind::Centered, "END OF TEASER"),   block(BlockKind::Centered, "ACT ONE", true),
                  block(BlockKind::SceneHeading),                block(BlockKind::Centered, "END OF ACT ONE"),
                  block(BlockKind::Centered, "ACT TWO", true),   block(BlockKind::SceneHeading),
                  block(BlockKind::Centered, "END OF ACT TWO")};
      break;
    default:
      s.blocks = {block(BlockKind::SceneHeading)};
      break;
  }
  if (kind == 3) s.title.fields = {field("Credit", "تحریر")};
  if (kind == 4) s.title.fields = {field("Credit", "تحریر"), field("Source", "قسط ۱")};

  ScriptSettings& set = s.settings;
  set.language = kind == 3 || kind == 4 ? Language::Urdu : kind == 5 ? Language::Bilingual : Language::English;
  set.numerals = kind == 3 || kind == 4 ? Numerals::Urdu : Numerals::Western;
  // Kind 5 shares A4 with the Urdu kinds, yet keeps Western numerals.
  set.paper = kind >= 3 ? Paper::A4 : Paper::UsLetter;
  set.urdu_format = kind == 4 ? Format::Drama : Format::Screenplay;
  set.episode_header = kind == 2 || kind == 4;
  set.scene_numbers = false;
  set.auto_continued = true;
  set.mark_revisions = false;
  set.revision = 0;
  set.urdu_face = UrduFace::Gulzar;
  set.urdu_spacing = Spacing::Normal;
  set.scene_per_page = false;
  return s;
}

}  // namespace qirt::title_page
