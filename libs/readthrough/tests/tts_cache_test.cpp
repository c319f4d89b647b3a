/*
 * Checks the folder of stored clips from outside, through its file names, store, load and
 * is_cached. What cannot be read as a clip is a miss, and a store that cannot succeed does nothing
 * and reports nothing, so callers need no error path. The tests work under the fixture's
 * `cache_root` and often put files, folders or links at a key by hand before they ask for it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "qirt/readthrough/tts_cache.hpp"
#include "cache_fixture.hpp"

namespace qirt {
namespace {
namespace fs = std::filesystem;

TEST_F(InTemporaryCache, NamesFollowTheDigestOfTheParts) {
  // SHA-256 of "eleven_v4\0abc\0en\0Hello".
  EXPECT_EQ(tts_cache::file_name("eleven_v4", "abc", false, "Hello"),
            "ddde9763e65f4201b81eb60c1627fcdb44a4180c85ae0d50801625c8679d6886.mp3");
  std::string base = tts_cache::file_name("m", "v", false, "t");
  // Each name changes one part. The last moves "v" from the voice to the model: the zero byte
  // between parts keeps "mv" with an empty voice apart from "m" with "v".
  for (auto other : {tts_cache::file_name("m2", "v", false, "t"), tts_cache::file_name("m", "v2", false, "t"),
                     tts_cache::file_name("m", "v", true, "t"), tts_cache::file_name("m", "v", false, "t2"),
                     tts_cache::file_name("mv", "", false, "t")})
    EXPECT_NE(other, base);
  EXPECT_EQ(*tts_cache::key("m", "v", false, "t"), cache_root / "qirt" / "read-through" / base);
}

TEST_F(InTemporaryCache, StoreMakesThePrivateFolderAndLoadGivesTheBytes) {
  fs::path dir = cache_root / "qirt" / "read-through";
  EXPECT_FALSE(fs::exists(dir));
  // A folder that does not exist yet is a plain miss.
  EXPECT_FALSE(tts_cache::load("m", "v", true, "سلام"));
  EXPECT_FALSE(tts_cache::is_cached("m", "v", true, "سلام"));
  // The length is given because the bytes contain a zero, at which the string would otherwise end
  // after "ID3".
  std::string bytes("ID3\0\xff\xfb", 6);
  tts_cache::store("m", "v", true, "سلام", bytes);
  struct stat info{};
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  // The mask keeps the permission bits alone: the owner has full access and nobody else has any.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(tts_cache::load("m", "v", true, "سلام"), bytes);
  EXPECT_TRUE(tts_cache::is_cached("m", "v", true, "سلام"));
  // The flag is part of the key, so the same text under the other language is a different clip.
  EXPECT_FALSE(tts_cache::load("m", "v", false, "سلام"));
  // Only the clip is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(InTemporaryCache, StalePartFilesAndFoldersAreNotClips) {
  fs::path path = *tts_cache::key("m", "v", false, "t");
  fs::create_directories(path.parent_path());
  fs::path part = path;
  // Same name as the clip but for the extension, as an interrupted write could leave it. It must
  // neither count as the clip nor hinder a later store.
  part.replace_extension(".part");
  std::ofstream(part) << "half";
  EXPECT_FALSE(tts_cache::load("m", "v", false, "t"));
  tts_cache::store("m", "v", false, "t", "whole");
  EXPECT_EQ(tts_cache::load("m", "v", false, "t"), "whole");

  fs::path as_dir = *tts_cache::key("m", "v", false, "dir");
  fs::create_directories(as_dir);
  EXPECT_FALSE(tts_cache::is_cached("m", "v", false, "dir"));
  EXPECT_FALSE(tts_cache::load("m", "v", false, "dir"));
  tts_cache::store("m", "v", false, "dir", "x");  // cannot replace a folder; quietly
  EXPECT_TRUE(fs::is_directory(as_dir));
}

TEST_F(InTemporaryCache, OversizedFilesAreMisses) {
  fs::path path = *tts_cache::key("m", "v", false, "big");
  fs::create_directories(path.parent_path());
  // The temporary stream creates the file, since resize_file needs one that exists. It is then
  // grown to one byte over the limit without writing the data.
  fs::resize_file((std::ofstream(path), path), tts_cache::max_clip_bytes + 1);
  // is_cached does not look at the size, so its yes does not promise that load gives a clip.
  EXPECT_TRUE(tts_cache::is_cached("m", "v", false, "big"));
  EXPECT_FALSE(tts_cache::load("m", "v", false, "big"));
}

// What stands at a key may be anything: a FIFO or a device is a miss at once,
// never a read that waits for a writer or never ends, and a new clip takes
// its place.
TEST_F(InTemporaryCache, SpecialFilesAtAKeyAreMissesWithoutWaiting) {
  fs::path dir = cache_root / "qirt" / "read-through";
  fs::create_directories(dir);
  // The name is no digest, so this FIFO stands at no key and is reached only through the link
  // below.
  fs::path fifo = dir / "elsewhere.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* text;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to a FIFO", [&](const fs::path& p) { fs::create_symlink(fifo, p); }},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    const fs::path path = *tts_cache::key("m", "v", false, c.text);
    c.make(path);
    // Loads on another thread, so that a look-up that blocks becomes a failure after five seconds
    // and does not hang the test at once.
    auto loading = std::async(std::launch::async, [&] { return tts_cache::load("m", "v", false, c.text); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Let the waiting open go before failing.
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      ADD_FAILURE() << c.text << ": the look-up waits";
      loading.wait();
      if (writer >= 0) ::close(writer);
      continue;
    }
    EXPECT_FALSE(loading.get()) << c.text;
    EXPECT_FALSE(tts_cache::is_cached("m", "v", false, c.text)) << c.text;
    // For the two links, the clip must replace the link itself. Written through it, the bytes
    // would go to the FIFO or the device and the load below would still miss.
    tts_cache::store("m", "v", false, c.text, "clip");
    EXPECT_EQ(tts_cache::load("m", "v", false, c.text), "clip") << c.text;
  }
}

TEST_F(InTemporaryCache, AnUnwritableFolderStoresNothingQuietly) {
  // A file where the folder should be (permissions do not stop root).
  std::ofstream(cache_root / "qirt") << "not a folder";
  // The folder cannot be made beneath a plain file, and store must return without throwing.
  tts_cache::store("m", "v", false, "t", "bytes");
  EXPECT_FALSE(tts_cache::load("m", "v", false, "t"));
  EXPECT_FALSE(tts_cache::is_cached("m", "v", false, "t"));
}

TEST_F(InTemporaryCache, WithoutAFolderEverythingMisses) {
  ::unsetenv("XDG_CACHE_HOME");
  ::setenv("HOME", "relative", 1);
  // A relative HOME is not accepted as a base, so there is no folder and no key; store and load
  // must cope with that.
  EXPECT_FALSE(tts_cache::key("m", "v", false, "t"));
  tts_cache::store("m", "v", false, "t", "bytes");
  EXPECT_FALSE(tts_cache::load("m", "v", false, "t"));
}

TEST_F(InTemporaryCache, TwoWritersOfOneKeyNeverLeaveAPartialClip) {
  // Different letters and lengths, so a cut-off or mixed clip equals neither.
  const std::string a(200000, 'a'), b(300000, 'b');
  for (int round = 0; round < 20; ++round) {
    std::thread first([&] { tts_cache::store("m", "v", false, "same", a); });
    std::thread second([&] { tts_cache::store("m", "v", false, "same", b); });
    std::optional<std::string> seen;
    // Reads while both writers are at work. A miss is allowed here, but a hit must be one of the
    // two clips in full.
    for (int i = 0; i < 50; ++i) {
      if ((seen = tts_cache::load("m", "v", false, "same"))) {
        EXPECT_TRUE(*seen == a || *seen == b);
      }
    }
    first.join();
    second.join();
    // With both writers done there must be a clip; which of the two came last is left open.
    seen = tts_cache::load("m", "v", false, "same");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(*seen == a || *seen == b) << seen->size();
  }
  // After 40 stores only the clip remains, so no writer leaves a temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(*tts_cache::folder()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qirt
