/*
 * Points the cache at a new folder for each test by changing XDG_CACHE_HOME, then deletes the
 * folder and restores the environment. The variables belong to the whole process, so tests using
 * this fixture must not run at the same time in threads of one process.
 */
#pragma once
// A test whose audio cache is a fresh temporary folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qirt {

class InTemporaryCache : public ::testing::Test {
 protected:
  void SetUp() override {
    keep("XDG_CACHE_HOME", saved_cache);
    keep("HOME", saved_home);
    std::string pattern = (std::filesystem::temp_directory_path() / "qirt-rt-XXXXXX").string();
    cache_root = ::mkdtemp(pattern.data());
    ::setenv("XDG_CACHE_HOME", cache_root.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(cache_root, ignored);
    put_back("XDG_CACHE_HOME", saved_cache);
    put_back("HOME", saved_home);
  }

  std::filesystem::path cache_root;

 private:
  static void keep(const char* name, std::optional<std::string>& into) {
    if (const char* v = ::getenv(name)) into = v;
  }
  // An empty optional means the variable was not set before, so it is unset again rather than left
  // as an empty string.
  static void put_back(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
  }
  std::optional<std::string> saved_cache, saved_home;
};

}  // namespace qirt
