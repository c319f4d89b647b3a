#pragma once
// Shared by the tests that talk to the local HTTPS server.

#include <gtest/gtest.h>

#include <string>

#include "qirt/online/testing/server.hpp"

namespace qirt {

inline constexpr const char* eleven_test_key = "sk_test_0123456789abcdef";
inline constexpr const char* gemini_test_key = "AIzaTest-0123456789.abcdef";

class OnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server = testing::shared_server(why);
    if (!server) GTEST_SKIP() << why;
    at = server->endpoints();
  }

  testing::TestServer* server = nullptr;
  Endpoints at;
};

}  // namespace qirt
