/*
 * Follows an update from version text to a file on disk: versions are parsed and compared, a feed
 * is judged against the running version and its own site, and the named file is downloaded and
 * checked against its checksum. The early tests work on plain values; those on `DownloadOnServer`
 * talk to a test server and write to a folder of their own. A feed check ends in one of three
 * ways, which the tests keep apart: an error, a good answer with no update, or an update.
 */
#include "qirt/online/updates.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "online_fixture.hpp"
#include "qirt/online/sha256.hpp"

namespace qirt {
namespace {

TEST(Versions, ParseTable) {
  struct Case {
    const char* text;
    std::optional<Version> expected;
  };
  // Spaces around the text and leading v's in either case are dropped, and missing parts count as
  // zero, so "1.2" is 1.2.0. Build text after "+" is forgotten, but an empty piece between two
  // dots of a pre-release is kept. Four parts or a letter for a number give nothing, as does
  // 18446744073709551616, one more than 64 unsigned bits can hold.
  const Case cases[] = {
      {"0.14.1", Version{0, 14, 1, {}}},
      {" v0.15.0 ", Version{0, 15, 0, {}}},
      {"Vv1", Version{1, 0, 0, {}}},
      {"1.2", Version{1, 2, 0, {}}},
      {"1.2.3+build.7", Version{1, 2, 3, {}}},
      {"1.0.0-alpha.1", Version{1, 0, 0, {"alpha", "1"}}},
      {"1.0.0-a..b", Version{1, 0, 0, {"a", "", "b"}}},
      {"1.2.3.4", std::nullopt},
      {"1..2", std::nullopt},
      {"", std::nullopt},
      {"1.x", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(updates::parse_version(c.text), c.expected) << c.text;
}

TEST(Versions, PrecedenceChain) {
  // Each entry ranks just below the next. Numbers compare as numbers, so beta.2 comes before
  // beta.11 although "11" sorts first as text; a number ranks below a word, a shorter list below a
  // longer one that begins the same, and the plain release above its pre-releases.
  const char* chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                         "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",      "1.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    const auto a = *updates::parse_version(chain[i]);
    const auto b = *updates::parse_version(chain[i + 1]);
    EXPECT_EQ(updates::compare_versions(a, b), std::strong_ordering::less) << chain[i] << " < " << chain[i + 1];
    // The swapped comparison must give the opposite answer, or sorting by it would be unreliable.
    EXPECT_EQ(updates::compare_versions(b, a), std::strong_ordering::greater);
  }
  EXPECT_EQ(updates::compare_versions(*updates::parse_version("1.2.3+build.7"), *updates::parse_version("1.2.3")),
            std::strong_ordering::equal);
  // A pre-release number of twenty digits is beyond 64 bits, yet it must still parse and rank
  // above 1, unlike an oversized main number, which is refused.
  EXPECT_EQ(updates::compare_versions(*updates::parse_version("1.0.0-99999999999999999999"),
                                      *updates::parse_version("1.0.0-1")),
            std::strong_ordering::greater);
}

TEST(Sites, SameSiteRules) {
  // A site is the lower-case host with the port that was written. Addresses without https, with a
  // user name or with no host have no site.
  EXPECT_EQ(updates::site_of("https://Example.TEST:8443/a?b"), "example.test:8443");
  EXPECT_EQ(updates::site_of("http://example.test/"), std::nullopt);
  EXPECT_EQ(updates::site_of("https://user@example.test/"), std::nullopt);
  EXPECT_EQ(updates::site_of("https:///x"), std::nullopt);
  EXPECT_TRUE(updates::same_site("https://EXAMPLE.test/x", "https://example.test/feed"));
  EXPECT_FALSE(updates::same_site("https://example.test:444/x", "https://example.test/feed"));
  // Even two identical addresses are not the same site when they have no site at all.
  EXPECT_FALSE(updates::same_site("http://example.test/x", "http://example.test/x"));
}

// Downloads named by a feed are held to the site of this address.
const char* const feed_address = "https://qirt.test/downloads/qirt/latest.json";
const std::string sum(64, 'a');

// Fills in the feed address and the "linux" key, so that a case gives only the feed and, where it
// matters, the running version.
Result<std::optional<UpdateInfo>> check(const std::string& feed, std::string_view current = "0.14.1") {
  return updates::check_feed(feed, current, feed_address, "linux");
}

TEST(Feed, CheckTable) {
  struct Case {
    std::string feed;
    std::string current;
    Result<std::optional<UpdateInfo>> expected;
  };
  // A good result that holds no update, which is not the same as an error.
  const std::optional<UpdateInfo> none;
  const auto info = [](std::string v, std::string a, std::optional<std::string> c) {
    return std::optional<UpdateInfo>(UpdateInfo{std::move(v), std::move(a), std::move(c)});
  };
  const std::string upper(64, 'A');
  // The version loses its "v" but is not filled out: "1.0" stays "1.0". A pre-release is offered
  // only to a copy that runs one. An address under "linux" wins over "url", and a wrong type there
  // gives no update instead of falling back. A checksum goes only with the "linux" address and
  // comes out in lower case; one of 63 digits is dropped while the update is still offered. An
  // address off the site is an error, and the address keeps its own spelling.
  const Case cases[] = {
      {R"({"version":"v0.15.0","linux":"https://qirt.test/q.tar.gz","sha256":{"linux":")" + upper + "\"}}", "0.14.1",
       info("0.15.0", "https://qirt.test/q.tar.gz", sum)},
      {R"({"version":"0.14.1","linux":"https://qirt.test/q"})", "0.14.1", none},
      {R"({"version":"0.14","linux":"https://qirt.test/q"})", "0.14.1", none},
      {R"({"version":"0.15.0-beta.1","linux":"https://qirt.test/q"})", "0.14.1", none},
      {R"({"version":"0.15.0-beta.2","linux":"https://qirt.test/q"})", "0.15.0-beta.1",
       info("0.15.0-beta.2", "https://qirt.test/q", std::nullopt)},
      {R"({"version":"1.0","url":"https://qirt.test/q","sha256":{"linux":")" + sum + "\"}}", "0.14.1",
       info("1.0", "https://qirt.test/q", std::nullopt)},
      {R"({"version":"1.0","linux":5,"url":"https://qirt.test/q"})", "0.14.1", none},
      {R"({"version":"1.0","linux":"https://qirt.test/q","sha256":{"linux":")" + std::string(63, 'a') + "\"}}",
       "0.14.1", info("1.0", "https://qirt.test/q", std::nullopt)},
      {R"({"version":"1.0","linux":"https://QIRT.test/q"})", "0.14.1",
       info("1.0", "https://QIRT.test/q", std::nullopt)},
      {R"({"version":"1.0","linux":"https://evil.test/q"})", "0.14.1",
       Error{"https://evil.test/q is not on the site"}},
      {R"({"version":"1.0","linux":"http://qirt.test/q"})", "0.14.1", Error{"http://qirt.test/q is not on the site"}},
      {R"({"version":"1.0","linux":"https://a@qirt.test/q"})", "0.14.1",
       Error{"https://a@qirt.test/q is not on the site"}},
      {"nope", "0.14.1", Error{"not JSON"}},
      {"[]", "0.14.1", Error{"not a release"}},
      {R"({"version":1})", "0.14.1", Error{"no version"}},
      {R"({"version":"1.2.3.4"})", "0.14.1", Error{"not a version"}},
      {R"({"version":"1.0"})", "x", Error{"this build's version"}},
  };
  // Comparing whole results checks the error text as well as the value.
  for (const Case& c : cases) EXPECT_EQ(check(c.feed, c.current), c.expected) << c.feed;
}

TEST(WebPages, OnlyHttpsWithoutControlsReachTheLauncher) {
  std::vector<std::string> opened;
  // Records the addresses instead of opening them, so the test sees exactly what would have
  // reached the browser.
  const updates::UrlLauncher launcher = [&](const std::string& a) { opened.push_back(a); };
  // Only the first may pass. The scheme has to be lower-case https, and a newline or the delete
  // character (0x7f) anywhere rules an address out.
  for (const char* a : {"https://qirt.test/page?x=1", "http://qirt.test/", "HTTPS://qirt.test", "https://a\nb",
                        "https://a\x7f", "file:///etc/passwd", "javascript:alert(1)"}) {
    updates::open_url(a, launcher);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://qirt.test/page?x=1"}));
}

TEST(Install, ThisCopyNeverUpdatesItself) {
  EXPECT_TRUE(std::holds_alternative<NotUpdatable>(updates::install_kind()));
  // The address and checksum are well formed, so the refusal comes from the kind of copy this is.
  const auto refused = updates::download_update(UpdateInfo{"1.0", "https://qirt.test/q.tar.gz", sum});
  EXPECT_EQ(refused.error().text, "this copy cannot update itself");
}

// Serves a 200,000-byte file and gives each test its own download folder. The folder is not
// created here: making it, and making it private, is left to the code under test.
class DownloadOnServer : public OnServer {
 protected:
  void SetUp() override {
    OnServer::SetUp();
    // Returning from the base's set-up does not end this one, so without a server it has to stop
    // here itself.
    if (!server) return;
    folder = std::filesystem::path(server->folder()) / ("downloads-" + std::to_string(counter++)) / "update";
    blob = std::string(200'000, '\0');
    // The pattern repeats every 251 bytes (byte 9 is 279 % 251 = 28). As 251 is prime, it never
    // lines up with buffers of a power of two, so a lost or swapped chunk changes the content.
    for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>(i * 31 % 251);
    blob_sum = text::hex_lower(sha256::of(blob));
    server->route("GET", "/downloads/qirt-0.15.0.tar.gz?sig=1", {.body = blob});
  }
  // Lists every entry, half-written files included, which is how the tests see leftovers. A folder
  // that was never made counts as empty.
  std::vector<std::filesystem::path> files() const {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename());
    return out;
  }
  std::string address() const { return server->base() + "/downloads/qirt-0.15.0.tar.gz?sig=1"; }

  static inline int counter = 0;
  std::filesystem::path folder;
  std::string blob;
  std::string blob_sum;
};

TEST_F(DownloadOnServer, VerifiedDownloadIsRenamedIntoAPrivateFolder) {
  // A checksum in capitals must match as well, though the digest is computed in lower case.
  std::string upper = blob_sum;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto done = updates::download_verified(UpdateInfo{"0.15.0", address(), upper}, folder);
  ASSERT_TRUE(done) << done.error().text;
  // The name is the last part of the address's path, without the "?sig=1" query.
  EXPECT_EQ(done->installer, folder / "qirt-0.15.0.tar.gz");
  std::ifstream in(done->installer, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), blob);
  EXPECT_EQ(files(), (std::vector<std::filesystem::path>{"qirt-0.15.0.tar.gz"}));
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type; 0700 leaves the folder to its
  // owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A folder left open to others is closed again before the next download.
  ::chmod(folder.c_str(), 0777);
  // The finished file from the first download is still there, so this also shows that an existing
  // file does not stop a new one.
  ASSERT_TRUE(updates::download_verified(UpdateInfo{"0.15.0", address(), blob_sum}, folder));
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DownloadOnServer, TwoDownloadsAtOnceKeepTheirOwnHalfFiles) {
  // Replaces the fixture's route with a delayed one, so that the two downloads overlap.
  server->route("GET", "/downloads/qirt-0.15.0.tar.gz?sig=1", {.body = blob, .delay = 0.5});
  const UpdateInfo info{"0.15.0", address(), blob_sum};
  // Each thread writes only its own slot, and the slots are read after both joins, so no lock is
  // needed.
  std::optional<Result<PreparedUpdate>> first, second;
  std::thread a([&] { first = updates::download_verified(info, folder); });
  std::thread b([&] { second = updates::download_verified(info, folder); });
  a.join();
  b.join();
  ASSERT_TRUE(*first) << first->error().text;
  ASSERT_TRUE(*second) << second->error().text;
  std::ifstream in((*first)->installer, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), blob);
  // Both downloads end at the same name, and neither may leave its half file beside it.
  EXPECT_EQ(files(), (std::vector<std::filesystem::path>{"qirt-0.15.0.tar.gz"}));
}

TEST_F(DownloadOnServer, AFolderSwappedForALinkIsRefused) {
  const auto elsewhere = folder.parent_path() / "elsewhere";
  // This also makes the parent folder, without which the link below could not be created.
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, folder);
  const auto r = updates::download_verified(UpdateInfo{"0.15.0", address(), blob_sum}, folder);
  ASSERT_FALSE(r);
  // Failing is not enough: nothing may have been written through the link either.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(DownloadFolder, InTheUsersCacheFolder) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Copied into strings because the pointers from `getenv` may not outlast the `setenv` calls
  // below.
  const std::optional<std::string> saved_cache = cache ? std::optional<std::string>(cache) : std::nullopt;
  const std::optional<std::string> saved_home = home ? std::optional<std::string>(home) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", "/x/cache", 1);
  ::setenv("HOME", "/x/home", 1);
  EXPECT_EQ(updates::download_folder(), std::filesystem::path("/x/cache/qirt/update"));
  ::setenv("XDG_CACHE_HOME", "relative", 1);
  // A cache path that is not absolute is ignored, and the home folder's .cache takes its place.
  EXPECT_EQ(updates::download_folder(), std::filesystem::path("/x/home/.cache/qirt/update"));
  ::unsetenv("XDG_CACHE_HOME");
  ::setenv("HOME", "", 1);
  EXPECT_EQ(updates::download_folder(), std::nullopt);
  // The cache variable is unset by now, so it needs work only if it had a value. HOME is still
  // set, so it must be either restored or removed.
  if (saved_cache) ::setenv("XDG_CACHE_HOME", saved_cache->c_str(), 1);
  if (saved_home) {
    ::setenv("HOME", saved_home->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST_F(DownloadOnServer, FailuresLeaveNoFile) {
  struct Case {
    UpdateInfo info;
    std::string error;
  };
  // A mismatch shows only once the body has been received, so the file must be gone again
  // afterwards. A missing checksum is refused even though the address is good. The last three have
  // no route on the server, yet their error is about the name: it may not be missing, start with a
  // dot or lack an extension.
  const Case cases[] = {
      {{"0.15.0", address(), std::string(64, '0')}, "qirt-0.15.0.tar.gz does not match its checksum"},
      {{"0.15.0", address(), std::nullopt}, "no checksum"},
      {{"0.15.0", server->base() + "/downloads/", blob_sum}, "not a download"},
      {{"0.15.0", server->base() + "/downloads/.hidden.gz", blob_sum}, "not a download"},
      {{"0.15.0", server->base() + "/downloads/noext", blob_sum}, "not a download"},
  };
  for (const Case& c : cases) {
    const auto r = updates::download_verified(c.info, folder);
    ASSERT_FALSE(r) << c.info;
    EXPECT_EQ(r.error().text, c.error) << c.info;
    EXPECT_TRUE(files().empty()) << c.info;
  }
  server->route("GET", "/downloads/cut.tar.gz", {.body = blob, .cut = true});
  const auto cut = updates::download_verified(UpdateInfo{"0.15.0", server->base() + "/downloads/cut.tar.gz", blob_sum},
                                              folder);
  ASSERT_FALSE(cut);
  // The text of a broken transfer is not pinned, only that there is some.
  EXPECT_FALSE(cut.error().text.empty());
  EXPECT_TRUE(files().empty());
}

TEST_F(DownloadOnServer, FeedThroughCurl) {
  server->route("GET", "/downloads/qirt/latest.json",
                {.body = R"({"version":"0.15.0","linux":")" + address() + R"(","sha256":{"linux":")" + blob_sum + "\"}}"});
  const auto text = updates::fetch_feed(at.release_feed);
  ASSERT_TRUE(text) << text.error().text;
  // Judged against the address it was fetched from, so the download on the same server counts as
  // on the site.
  const auto found = updates::check_feed(*text, "0.14.1", at.release_feed, "linux");
  ASSERT_TRUE(found);
  // The check above is for an error, this one for an answer without an update.
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ((*found)->checksum, blob_sum);
  const auto log = server->requests();
  EXPECT_EQ(log.back().header("Cache-Control"), "no-cache");
  EXPECT_EQ(log.back().header("User-Agent"), "Qirt/0.14.1");

  server->route("GET", "/downloads/qirt/latest.json", {.status = 500, .body = "down"});
  const auto failed = updates::fetch_feed(at.release_feed);
  ASSERT_FALSE(failed);
  // The status has to appear in the error, so that a failing server can be told from other
  // failures.
  EXPECT_NE(failed.error().text.find("500"), std::string::npos) << failed.error().text;
  // These two bytes are not valid UTF-8, so the feed is refused although the status is good.
  server->route("GET", "/downloads/qirt/latest.json", {.body = "\xff\xfe"});
  EXPECT_FALSE(updates::fetch_feed(at.release_feed));
  // 1,100 times 1,024 spaces is 1,126,400 bytes, a little over 1 MiB. The text and status are
  // fine, so it is the size that is refused.
  server->route("GET", "/downloads/qirt/latest.json", {.body = std::string(1024, ' '), .repeat = 1100});
  EXPECT_FALSE(updates::fetch_feed(at.release_feed));
}

}  // namespace
}  // namespace qirt
