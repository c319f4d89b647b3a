/*
 * Tests storing, reading and deleting the two keys without touching the user's own keyring. The
 * Keys tests start this same program again with a private home and a marker variable, and the
 * KeyringSession or KeyringAbsent tests do the real work in that child. Without the marker those
 * tests skip, so an ordinary run covers them through the child's exit code and output.
 */
#include "qirt/online/keys.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "child_run.hpp"
#include "qirt/online/process.hpp"

namespace qirt {
namespace {

// These run only inside the child that `Keys.InAPrivateKeyring` starts.
bool in_session() { return std::getenv("QIRT_TEST_KEYRING_SESSION") != nullptr; }
bool without_service() { return std::getenv("QIRT_TEST_NO_KEYRING") != nullptr; }

TEST(KeyringSession, KeysAreKeptApartAndReadAsStored) {
  if (!in_session()) GTEST_SKIP() << "runs inside Keys.InAPrivateKeyring";
  // Holds only in a fresh keyring, before anything is stored.
  EXPECT_EQ(keys::elevenlabs_key(), std::nullopt);
  ASSERT_TRUE(keys::store_elevenlabs_key("eleven-key-with-space "));
  ASSERT_TRUE(keys::store_google_ai_key("google-key"));
  EXPECT_EQ(keys::elevenlabs_key(), "eleven-key-with-space ");
  EXPECT_EQ(keys::google_ai_key(), "google-key");
  ASSERT_TRUE(keys::store_elevenlabs_key("replaced"));
  EXPECT_EQ(keys::elevenlabs_key(), "replaced");
  EXPECT_EQ(keys::google_ai_key(), "google-key");
  keys::delete_google_ai_key();
  EXPECT_EQ(keys::google_ai_key(), std::nullopt);
  EXPECT_EQ(keys::elevenlabs_key(), "replaced");
  keys::delete_google_ai_key();  // nothing stored: silent
  // Storing a blank key succeeds, but reading treats it as no key.
  ASSERT_TRUE(keys::store_google_ai_key("   "));
  EXPECT_EQ(keys::google_ai_key(), std::nullopt);
}

TEST(KeyringSession, NothingIsReadOrKeptInAQaRun) {
  if (!in_session()) GTEST_SKIP() << "runs inside Keys.InAPrivateKeyring";
  ASSERT_TRUE(keys::store_elevenlabs_key("kept-before-qa"));
  ::setenv("QIRT_QA", "", 1);
  EXPECT_EQ(keys::elevenlabs_key(), std::nullopt);
  const auto refused = keys::store_google_ai_key("during-qa");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "not kept in a QA run");
  // Must have no effect during the QA run: the key stored before is still there once the variable
  // is gone.
  keys::delete_elevenlabs_key();
  ::unsetenv("QIRT_QA");
  EXPECT_EQ(keys::elevenlabs_key(), "kept-before-qa");
  EXPECT_EQ(keys::google_ai_key(), std::nullopt);
}

TEST(KeyringAbsent, ReadsGiveNoneAndStoresFail) {
  if (!without_service()) GTEST_SKIP() << "runs inside Keys.WithoutAKeyring";
  EXPECT_EQ(keys::elevenlabs_key(), std::nullopt);
  const auto stored = keys::store_google_ai_key("some-key");
  ASSERT_FALSE(stored);
  EXPECT_FALSE(stored.error().text.empty());
  keys::delete_google_ai_key();
}

// A skipped test still exits with 0, so the exit code alone would hide a child that tested
// nothing; the output must not mention SKIPPED.
bool passed(const testing::ChildRun& run) {
  return run.exit_code == 0 && run.output.find("[  PASSED  ]") != std::string::npos &&
         run.output.find("SKIPPED") == std::string::npos;
}

TEST(Keys, InAPrivateKeyring) {
  // Keeps a child from starting children of its own.
  if (in_session() || without_service()) GTEST_SKIP();
  const auto runner = process::find_program("dbus-run-session");
  const auto daemon = process::find_program("gnome-keyring-daemon");
  if (!runner || !daemon) GTEST_SKIP() << "dbus-run-session and gnome-keyring-daemon are needed";
  const auto home = testing::fresh_folder("qirt-keyring");
  auto environment = testing::private_home(home);
  environment.emplace_back("QIRT_TEST_KEYRING_SESSION", "1");
  // A throwaway password unlocks a fresh login keyring in the private session.
  const std::vector<std::string> prefix = {
      *runner, "--", "/bin/sh", "-c",
      "echo throwaway | " + *daemon + " --unlock --components=secrets >/dev/null 2>&1 || exit 77; exec \"$@\"",
      "keyring"};
  // In the prefix, "keyring" fills $0, so "$@" is the command that follows, and exec hands its
  // exit code back. Code 77 marks a daemon that failed to start, which leads to a skip below, not
  // a failure.
  const auto run = testing::run_self(prefix, "KeyringSession.*", environment);
  std::filesystem::remove_all(home);
  if (run.exit_code == 77) GTEST_SKIP() << "the keyring daemon could not start: " << run.output;
  EXPECT_TRUE(passed(run)) << run.output;
}

TEST(Keys, WithoutAKeyring) {
  if (in_session() || without_service()) GTEST_SKIP();
  const auto home = testing::fresh_folder("qirt-nokeyring");
  auto environment = testing::private_home(home);
  environment.emplace_back("QIRT_TEST_NO_KEYRING", "1");
  // Points at a socket path inside the fresh home, so a session bus already running on the machine
  // is not used.
  environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home / "no-bus").string());
  const auto run = testing::run_self({}, "KeyringAbsent.*", environment);
  EXPECT_TRUE(passed(run)) << run.output;
  // Nothing fell back to a file.
  for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
    EXPECT_FALSE(e.is_regular_file()) << e.path();
  }
  // Has to wait until the walk above has looked for files.
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace qirt
