#pragma once
// Generated scripts the benchmarks share.

#include <string>

#include "qirt/core/model.hpp"

namespace qirt::bench {

// About 120 pages: 3,000 English blocks of a scene heading, action, cue and dialogue.
inline Script long_english_script() {
  Script s;
  for (int i = 0; s.blocks.size() < 3000; ++i) {
    s.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. HOUSE " + std::to_string(i) + " - DAY"));
    s.blocks.push_back(Block::make(BlockKind::Action,
                                   "Sara crosses the room, stops at the window and looks out "
                                   "at the rain for a long moment before she turns."));
    s.blocks.push_back(Block::make(BlockKind::Character, "SARA"));
    s.blocks.push_back(Block::make(BlockKind::Dialogue,
                                   "I told you it would come to this, and you did not listen."));
  }
  return s;
}

// About 120 pages of Fountain: 480 scenes of a heading, action and two
// speeches, one with a parenthetical.
inline std::string long_night_fountain() {
  std::string text = "Title: The Long Night\n\n";
  for (int i = 0; i < 480; ++i) {
    text += "INT. ROOM " + std::to_string(i) + " - NIGHT\n\n";
    text += "The rain keeps on against the window while the kettle starts to sing again.\n\n";
    text += "AHMED\nWe should have left before the storm came down the valley.\n\n";
    text += "ZARA\n(quietly)\nThen we would have missed the tea.\n\n";
  }
  return text;
}

// A bilingual script of `scenes` scenes, each with English action and an Urdu
// and an English speech.
inline Script bilingual_script(int scenes) {
  Script script;
  script.settings.language = Language::Bilingual;
  for (int i = 0; i < scenes; ++i) {
    const std::string n = std::to_string(i + 1);
    script.blocks.push_back(Block::make(BlockKind::SceneHeading, "INT. HOUSE " + n + " - DAY"));
    script.blocks.push_back(Block::make(BlockKind::Action, "Rain beats on the window while the kettle sings, scene " + n + "."));
    script.blocks.push_back(Block::make(BlockKind::Character, "عالیہ"));
    script.blocks.push_back(Block::make(BlockKind::Dialogue, "میں کل صبح واپس آؤں گی، تم انتظار کرنا"));
    script.blocks.push_back(Block::make(BlockKind::Character, "BILAL"));
    script.blocks.push_back(Block::make(BlockKind::Dialogue, "Then I will keep the light on for you."));
  }
  return script;
}

}  // namespace qirt::bench
