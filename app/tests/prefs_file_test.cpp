/*
 * Checks the preferences text, one key=value per line, on its way into Prefs and back, and the
 * list helpers used with it. Reading goes through parse_prefs, whose second argument supplies ui
 * when the text does not. Writing is compared with the output of format_prefs byte for byte, then
 * taken through save_prefs and load_prefs on disk. The last test drives the recent, opened and
 * place lists directly; there a place is kept only for a file that recent holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/files/prefs_file.hpp"

namespace qirt {
namespace {

TEST(PrefsRead, EmptyFileGivesDefaultsWithTheSystemLanguage) {
  Prefs en = prefs::parse_prefs("", false);
  EXPECT_TRUE(prefs::same_prefs(en, Prefs{}));
  EXPECT_FALSE(en.ui);
  EXPECT_TRUE(prefs::parse_prefs("", true).ui);
  // One invalid byte rejects the whole text, not just its line: the good zoom=2 before it is lost
  // too, and ui falls back to the argument.
  EXPECT_TRUE(prefs::parse_prefs("zoom=2\n\xff\xfe", true).ui) << "not UTF-8: defaults";
  EXPECT_EQ(prefs::parse_prefs("zoom=2\n\xff\xfe", false).zoom, 1.0f);
}

TEST(PrefsRead, ValuesAndTheirFallbacks) {
  struct Case {
    const char* text;
    std::function<bool(const Prefs&)> holds;
  };
  // Numbers outside a range are clamped (zoom 9 to 3, rail_width 100 to 232), while text that is
  // no number gives the default. ui_scale and read_speed do not move to a near value: 120 gives
  // 100 and 1.75 gives 1. A window side of 199 drops the window, one over 16000 is cut to it. Keys
  // and names match case exactly, and the last of repeated lines counts, even a bad one:
  // window=bad clears the size before it.
  const Case cases[] = {
      {"zoom=9", [](const Prefs& p) { return p.zoom == 3.0f; }},
      {"zoom=0.1", [](const Prefs& p) { return p.zoom == 0.5f; }},
      {"zoom=wide", [](const Prefs& p) { return p.zoom == 1.0f; }},
      {"zoom=nan", [](const Prefs& p) { return p.zoom == 1.0f; }},
      {"  zoom  =  1.5  ", [](const Prefs& p) { return p.zoom == 1.5f; }},
      {"rail_width=100", [](const Prefs& p) { return p.rail_width == 232.0f; }},
      {"rail_width=900", [](const Prefs& p) { return p.rail_width == 440.0f; }},
      {"ui_scale=120", [](const Prefs& p) { return p.ui_scale == 100; }},
      {"ui_scale=+130", [](const Prefs& p) { return p.ui_scale == 130; }},
      {"read_speed=1.75", [](const Prefs& p) { return p.read_speed == 1.0f; }},
      {"read_speed=2", [](const Prefs& p) { return p.read_speed == 2.0f; }},
      {"rail=", [](const Prefs& p) { return p.rail; }},
      {"rail=0", [](const Prefs& p) { return !p.rail; }},
      {"typewriter=true", [](const Prefs& p) { return !p.typewriter; }},
      {"typewriter=1", [](const Prefs& p) { return p.typewriter; }},
      {"check_updates=no", [](const Prefs& p) { return p.check_updates; }},
      {"check_updates=0", [](const Prefs& p) { return !p.check_updates; }},
      {"ui=ur", [](const Prefs& p) { return p.ui; }},
      {"ui=urdu", [](const Prefs& p) { return !p.ui; }},
      {"Zoom=2", [](const Prefs& p) { return p.zoom == 1.0f; }},
      {"rail_tab=locations", [](const Prefs& p) { return p.rail_tab == RailTab::Locations; }},
      {"rail_tab=Locations", [](const Prefs& p) { return p.rail_tab == RailTab::Scenes; }},
      {"appearance=sepia", [](const Prefs& p) { return p.appearance == Appearance::Sepia; }},
      {"urdu_layout=inpage", [](const Prefs& p) { return p.urdu_layout == PhoneticLayout::InPage; }},
      {"daily_goal=+500", [](const Prefs& p) { return p.daily_goal == 500; }},
      {"daily_goal=99999999999", [](const Prefs& p) { return p.daily_goal == 0; }},
      {"last_update_check=", [](const Prefs& p) { return p.last_update_check == 0; }},
      {"window=199x800", [](const Prefs& p) { return !p.window; }},
      {"window=20000x900", [](const Prefs& p) { return p.window == WindowSize{16000, 900}; }},
      {"window=1200x800\nwindow=bad", [](const Prefs& p) { return !p.window; }},
      {"read_narrator=", [](const Prefs& p) { return !p.read_narrator; }},
      {"read_narrator=abc", [](const Prefs& p) { return p.read_narrator == "abc"; }},
      {"zoom=2\r\nzoom=2.5\r\n", [](const Prefs& p) { return p.zoom == 2.5f; }},
      {"no equals sign\nunknown=1", [](const Prefs& p) { return prefs::same_prefs(p, Prefs{}); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds(prefs::parse_prefs(c.text, false))) << c.text;
}

TEST(PrefsRead, ListsStopAtTwelveAndSkipBadLines) {
  std::string text;
  // Thirteen of each is one over the limit. The reader keeps the first twelve, so number 12 is
  // dropped and /s/11.qirt stays last.
  for (int i = 0; i < 13; ++i) {
    text += "recent=/s/" + std::to_string(i) + ".qirt\n";
    text += "place=-,1,2,0.5\t/s/" + std::to_string(i) + ".qirt\n";
    text += "opened=" + std::to_string(100 + i) + "\t/s/" + std::to_string(i) + ".qirt\n";
  }
  text += "recent=\ntried=\ntried=a\ntried=a\n";
  Prefs p = prefs::parse_prefs(text, false);
  EXPECT_EQ(p.recent.size(), 12u);
  EXPECT_EQ(p.place.size(), 12u);
  EXPECT_EQ(p.opened.size(), 12u);
  EXPECT_EQ(p.recent.back(), "/s/11.qirt");
  EXPECT_EQ(p.tried, (std::vector<std::string>{"a", "a"}));
}

TEST(PrefsRead, PlaceLines) {
  struct Case {
    const char* value;
    std::optional<ReadingPlace> place;
  };
  // A value is four comma fields, a tab, then the path. A lone - means the first number is absent,
  // while a lone + is an error. The fourth field is clamped, 1.7 to 1, but inf rejects the line,
  // as does a negative third field. Fields after the fourth are ignored.
  const Case cases[] = {
      {"-,3,10,1.7\t/a.qirt", ReadingPlace{std::nullopt, 3, 10, 1.0f, "/a.qirt"}},
      {"-4,+3,0,0.25,extra\t/a.qirt", ReadingPlace{-4, 3, 0, 0.25f, "/a.qirt"}},
      {"+,3,10,0.5\t/a.qirt", std::nullopt},
      {",3,10,0.5\t/a.qirt", std::nullopt},
      {"-,3,10,0.5\t", std::nullopt},
      {"-,3,10,0.5 /a.qirt", std::nullopt},
      {"-,3,10\t/a.qirt", std::nullopt},
      {"-,3,-1,0.5\t/a.qirt", std::nullopt},
      {"-,3,1,inf\t/a.qirt", std::nullopt},
  };
  for (const Case& c : cases) {
    Prefs p = prefs::parse_prefs(std::string("place=") + c.value, false);
    if (c.place) {
      ASSERT_EQ(p.place.size(), 1u) << c.value;
      EXPECT_EQ(p.place[0], *c.place) << c.value;
    } else {
      EXPECT_TRUE(p.place.empty()) << c.value;
    }
  }
}

TEST(PrefsWrite, FormatsAndReadsBack) {
  Prefs p;
  p.zoom = 1.0f;
  // A newline inside a path would start a new line in the file, so that entry is left out, as is
  // the place below whose path holds the tab used as separator. In skipped_update the newline is
  // stripped and the rest kept.
  p.recent = {"/s/a.qirt", "/s/bad\nname.qirt"};
  p.place = {ReadingPlace{std::nullopt, 2, 5, 0.5f, "/s/a.qirt"}, ReadingPlace{7, 0, 0, 0.25f, "/s/tab\tname"}};
  p.opened = {OpenedStamp{"/s/a.qirt", 1700000000}};
  p.window = WindowSize{1360.4f, 880.5f};
  p.skipped_update = "1.2\n";
  const std::string text = prefs::format_prefs(p);
  // The whole text is pinned, key order included. Window sides are rounded to whole numbers (880.5
  // to 881), the place fraction has three decimals, and zoom has none it does not need.
  // read_narrator is unset and gets no line.
  EXPECT_EQ(text,
            "ui=en\nzoom=1\nrail=1\nrail_tab=scenes\nappearance=system\ntypewriter=0\ndaily_goal=0\n"
            "night_page=0\nurdu_keys=0\nurdu_layout=crulp\ncheck_updates=1\nlast_update_check=0\n"
            "skipped_update=1.2\nrecent=/s/a.qirt\nplace=-,2,5,0.500\t/s/a.qirt\n"
            "opened=1700000000\t/s/a.qirt\nwindow=1360x881\nrail_width=288\nui_scale=100\ncontrast=0\n"
            "read_fast=0\nread_speed=1\ntutorial_seen=0\n");
  Prefs back = prefs::parse_prefs(text, false);
  EXPECT_EQ(back.recent, std::vector<std::string>{"/s/a.qirt"});
  EXPECT_EQ(back.place.size(), 1u);
  EXPECT_EQ(back.window, (WindowSize{1360, 881}));
  p.zoom = 1.25f;
  EXPECT_NE(prefs::format_prefs(p).find("zoom=1.25\n"), std::string::npos);
}

TEST(PrefsWrite, SavesThroughATemporaryFileAndReportsFailure) {
  auto dir = std::filesystem::temp_directory_path() / ("qirt-prefs-" + std::to_string(::getpid()));
  // A failed ASSERT returns before the cleanup at the end, so leftovers under the same process id
  // are cleared first.
  std::filesystem::remove_all(dir);
  auto path = dir / "deeper" / "prefs.txt";
  Prefs p;
  p.daily_goal = 750;
  ASSERT_TRUE(prefs::save_prefs(path, p).ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "deeper" / "prefs.tmp"));
  EXPECT_EQ(prefs::load_prefs(path, false).daily_goal, 750u);
  // A folder where the file should be: the write fails and says so.
  auto blocked = dir / "blocked" / "prefs.txt";
  std::filesystem::create_directories(blocked);
  EXPECT_FALSE(prefs::save_prefs(blocked, p).ok());
  EXPECT_EQ(prefs::load_prefs(dir / "missing.txt", true).ui, true);
  std::filesystem::remove_all(dir);
}

TEST(PrefsCompare, FieldByField) {
  Prefs a, b;
  EXPECT_TRUE(prefs::same_prefs(a, b));
  // The doubled slash and the . must both be ignored; std::filesystem::path on its own counts . as
  // a component and would call these different.
  b.recent = {"/s//a/./b.qirt"};
  a.recent = {"/s/a/b.qirt"};
  EXPECT_TRUE(prefs::same_prefs(a, b)) << "paths compare by components";
  b.zoom = std::nanf("");
  a.zoom = std::nanf("");
  EXPECT_FALSE(prefs::same_prefs(a, b)) << "a NaN is a difference";
  // Resets both sides, or the NaN would keep every later comparison false.
  a = b = Prefs{};
  a.window = WindowSize{900, 600};
  EXPECT_FALSE(prefs::same_prefs(a, b));
  b.window = WindowSize{900, 600};
  EXPECT_TRUE(prefs::same_prefs(a, b));
  b.read_narrator = "v";
  EXPECT_FALSE(prefs::same_prefs(a, b));
}

TEST(PrefsLists, RecentOpenedAndPlaces) {
  std::vector<std::string> recent;
  std::vector<OpenedStamp> opened;
  for (int i = 0; i < 12; ++i) {
    std::string path = "/s/" + std::to_string(i);
    home::push_recent_file(recent, path);
    home::stamp_opened(opened, recent, path, 100u + static_cast<unsigned>(i));
  }
  // Pushing a known path moves it to the front without growing the list. /s/0 is still last
  // afterwards, so the next new path pushes it out.
  home::push_recent_file(recent, "/s/5");
  EXPECT_EQ(recent.size(), 12u);
  EXPECT_EQ(recent.front(), "/s/5");
  home::push_recent_file(recent, "/s/new");
  home::stamp_opened(opened, recent, "/s/new", 500);
  EXPECT_EQ(recent.size(), 12u);
  EXPECT_FALSE(prefs::list_contains_path("/s/0", recent)) << "the oldest drops";
  EXPECT_EQ(opened.size(), 12u);
  EXPECT_EQ(opened.front(), (OpenedStamp{"/s/new", 500}));

  std::vector<ReadingPlace> places;
  home::remember_reading_place(places, recent, ReadingPlace{std::nullopt, 1, 0, 0.5f, "/s/new"});
  home::remember_reading_place(places, recent, ReadingPlace{std::nullopt, 1, 0, 0.5f, "/s/elsewhere"});
  // The doubled slash names the same file as the first place, so this one replaces it and block
  // goes from 1 to 2.
  home::remember_reading_place(places, recent, ReadingPlace{std::nullopt, 2, 0, 0.5f, "/s//new"});
  ASSERT_EQ(places.size(), 1u) << "a file not in recent keeps no place";
  EXPECT_EQ(places[0].block, 2u);
}

}  // namespace
}  // namespace qirt
