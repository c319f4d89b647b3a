/*
 * Checks that a channel delivers values in the order sent, that losing one of several senders
 * leaves it open, and that sending fails once the receiver is gone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "qirt/readthrough/channel.hpp"

namespace qirt::readthrough {
namespace {
using namespace std::chrono_literals;

TEST(Channel, ClosesWhenTheLastSenderGoesAndDropsWhenTheReceiverGoes) {
  auto channel = make_channel<int>();
  std::optional<int> got;
  EXPECT_EQ(channel.receiver.try_receive(got), Received::Empty);
  {
    Sender<int> copy = channel.sender;
    EXPECT_TRUE(copy.send(1));
  }
  EXPECT_TRUE(channel.sender.send(2));
  EXPECT_EQ(channel.receiver.receive(got, 10ms), Received::Value);
  EXPECT_EQ(got, 1);
  // The thread takes over the last sender, which is destroyed by the time join returns. If it
  // stayed out here, the final receive, which has no time limit, would never see the channel
  // close.
  std::thread later([sender = std::move(channel.sender)]() mutable {
    std::this_thread::sleep_for(20ms);
    sender.send(3);
  });
  EXPECT_EQ(channel.receiver.receive(got, std::nullopt), Received::Value);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(channel.receiver.receive(got, std::nullopt), Received::Value);
  EXPECT_EQ(got, 3);
  later.join();
  EXPECT_EQ(channel.receiver.receive(got, std::nullopt), Received::Closed);

  auto other = make_channel<int>();
  { auto gone = std::move(other.receiver); }
  EXPECT_FALSE(other.sender.send(4));
}

}  // namespace
}  // namespace qirt::readthrough
