#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "clips.hpp"
#include "qirt/readthrough/audio.hpp"
#include "qirt/readthrough/tts_cache.hpp"
#include "signal.hpp"

namespace qirt::audio {
namespace {
namespace fs = std::filesystem;
using readthrough::make_speed_cell;
using readthrough::stretch::Stretch;

class WithClips : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    clips = testing::shared_clips(why);
    if (!clips) GTEST_SKIP() << why;
  }
  const testing::Clips* clips = nullptr;
};

// The file sink takes a turn of the scheduler for every block it writes, so
// on a loaded machine a second of sound may take many seconds: the limit
// only tells a sink that stopped from one that is slow.
bool wait_until_empty(Queue& queue, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!queue.empty())
    if (std::chrono::steady_clock::now() > until) return false;
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Of this process: test runs of other builds on the machine write theirs at the same time.
fs::path temporary_wav(const char* name) {
  return fs::temp_directory_path() / ("qirt-" + std::string(name) + "-" + std::to_string(::getpid()) + ".wav");
}

TEST_F(WithClips, SpokenAndToneClipsDecodeAsFloats) {
  for (const std::string* bytes : {&clips->tone, &clips->english, &clips->urdu}) {
    auto clip = decode_mp3(*bytes);
    ASSERT_TRUE(clip) << clip.error().text;
    EXPECT_EQ(clip->rate, 44100u);
    EXPECT_EQ(clip->channels, 1u);
    EXPECT_GT(clip->samples.size(), 20000u);
  }
  auto tone = decode_mp3(clips->tone);
  EXPECT_NEAR(double(tone->samples.size()), 44100.0, 44100.0 * 0.05);
  EXPECT_NEAR(signal::fundamental(tone->samples, 44100), 440.0, 4.0);
  // A cut clip plays the frames it has.
  auto cut = decode_mp3(clips->truncated);
  ASSERT_TRUE(cut);
  EXPECT_LT(cut->samples.size(), decode_mp3(clips->english)->samples.size());
}

// A clip is at most as long as the longest line the read-through speaks:
// one just within it decodes whole, one just past it is refused.
TEST_F(WithClips, AClipLongerThanAnyLineIsRefused) {
  auto one = decode_mp3(clips->narrow);
  ASSERT_TRUE(one) << one.error().text;
  ASSERT_EQ(one->rate, 8000u);
  ASSERT_EQ(one->channels, 1u);
  const std::size_t within = longest_clip_seconds * 8000 / one->samples.size() - 2;
  auto long_line = decode_mp3(testing::repeated(clips->narrow, within));
  ASSERT_TRUE(long_line) << long_line.error().text;
  EXPECT_EQ(long_line->samples.size(), within * one->samples.size());
  auto too_long = decode_mp3(testing::repeated(clips->narrow, within + 4));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().text, "the clip is longer than any line the read-through speaks (1049 s)");
}

// 16 MiB of the densest MP3 would last 70 minutes, 400 million samples: it
// is refused from its frames' headers, before its samples take memory. The
// decoding runs in a child process, whose peak memory is its own.
TEST_F(WithClips, TheLargestClipIsRefusedWithoutItsMemory) {
  const std::string bomb = testing::repeated(clips->dense, tts_cache::max_clip_bytes / clips->dense.size());
  ASSERT_GT(bomb.size(), tts_cache::max_clip_bytes - clips->dense.size());
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto clip = decode_mp3(bomb);
    ::_exit(clip ? 1 : 0);
  }
  int status = 0;
  rusage used{};
  ASSERT_EQ(::wait4(child, &status, 0, &used), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "decoded";
  // Kilobytes: the child's peak beyond what it was born with stays small.
  EXPECT_LT(used.ru_maxrss, before.ru_maxrss + 64 * 1024);
}

// Playing a clip takes its decoded samples over: the speed change pads them
// in their own buffer, which the decoder made large enough.
TEST_F(WithClips, PlayingADecodedClipKeepsItsBuffer) {
  for (const std::string* bytes : {&clips->english, &clips->dense}) {
    auto clip = decode_mp3(*bytes);
    ASSERT_TRUE(clip);
    const std::size_t frames = clip->samples.size() / clip->channels;
    const float* buffer = clip->samples.data();
    const Stretch moved = Stretch::make(std::move(clip->samples), clip->channels, clip->rate, make_speed_cell(1.0f));
    EXPECT_EQ(moved.input.size(), frames + 3 * moved.hop);
    // A stereo clip is mixed down into half its buffer, which is given back.
    if (clip->channels == 1) {
      EXPECT_EQ(moved.input.data(), buffer);
    }
  }
}

TEST(Decode, BytesWithoutAudioAreRefused) {
  std::string why;
  const auto* clips = testing::shared_clips(why);
  std::vector<std::string> refused = {"", "ID3", std::string(5000, '\0'), "<html>Too many requests</html>"};
  if (clips) refused.push_back(clips->random);
  for (const auto& bytes : refused) {
    auto clip = decode_mp3(bytes);
    EXPECT_FALSE(clip) << bytes.size();
    if (!clip) {
      EXPECT_FALSE(clip.error().text.empty());
    }
  }
}

TEST_F(WithClips, TheFileSinkWritesTheStretchedToneAtEverySpeed) {
  auto tone = decode_mp3(clips->tone);
  ASSERT_TRUE(tone);
  for (float speed : {0.5f, 1.0f, 1.5f, 2.0f}) {
    fs::path path = temporary_wav("speed");
    {
      auto output = open_wav_output(path);
      ASSERT_TRUE(output);
      (*output)->queue().append(Stretch::make(tone->samples, tone->channels, tone->rate, make_speed_cell(speed)));
      ASSERT_TRUE(wait_until_empty((*output)->queue()));
    }
    auto written = read_wav(path);
    ASSERT_TRUE(written) << written.error().text;
    double expected = double(tone->samples.size()) / speed;
    EXPECT_NEAR(double(signal::loud_span(written->samples)), expected, expected * 0.02) << speed;
    EXPECT_NEAR(signal::fundamental(written->samples, 44100), 440.0, 440.0 * 0.02) << speed;
    fs::remove(path);
  }
}

TEST(Queue, OtherRatesAndLayoutsAreResampledAndUpmixed) {
  auto tone = signal::tone(440, 0.5, 22050);
  fs::path path = temporary_wav("resample");
  {
    auto output = open_wav_output(path, Format{48000, 2});
    ASSERT_TRUE(output);
    (*output)->queue().append(Stretch::make(tone, 1, 22050, make_speed_cell(1.0f)));
    ASSERT_TRUE(wait_until_empty((*output)->queue()));
  }
  auto written = read_wav(path);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->channels, 2u);
  EXPECT_EQ(written->rate, 48000u);
  std::vector<float> left, right;
  for (std::size_t i = 0; i + 1 < written->samples.size(); i += 2) {
    left.push_back(written->samples[i]);
    right.push_back(written->samples[i + 1]);
  }
  EXPECT_EQ(left, right);
  EXPECT_NEAR(double(signal::loud_span(left)), 24000.0, 24000.0 * 0.02);
  EXPECT_NEAR(signal::fundamental(left, 48000), 440.0, 440.0 * 0.02);
  fs::remove(path);
}

TEST(Queue, PauseHoldsTheSampleAndStopDropsAtOnce) {
  const Format format{8000, 1};
  Queue queue(format);
  std::vector<float> ramp(4000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1) / 4000.0f;
  queue.append(Stretch::make(ramp, 1, 8000, make_speed_cell(1.0f)));
  queue.append(Stretch::make(ramp, 1, 8000, make_speed_cell(1.0f)));
  std::vector<float> block(500);
  EXPECT_EQ(queue.pull(block.data(), 500), 500u);
  float last = block.back();
  queue.pause();
  EXPECT_EQ(queue.pull(block.data(), 500), 0u);
  EXPECT_EQ(block.back(), 0.0f);
  queue.resume();
  EXPECT_EQ(queue.pull(block.data(), 1), 1u);
  EXPECT_NEAR(block[0], last + 1.0f / 4000.0f, 1e-5);  // goes on from the sample where it stopped
  EXPECT_FALSE(queue.empty());
  queue.stop();
  EXPECT_EQ(queue.pull(block.data(), 500), 0u);
  EXPECT_TRUE(queue.empty());
  // After a stop the queue takes new sources.
  queue.append(Stretch::make(ramp, 1, 8000, make_speed_cell(1.0f)));
  EXPECT_EQ(queue.pull(block.data(), 500), 500u);
  // 35 whole hops of 120 and the tail: 4320 samples in all.
  std::vector<float> rest(8000);
  EXPECT_EQ(queue.pull(rest.data(), rest.size()), 4320u - 500);
  EXPECT_TRUE(queue.empty());
}

TEST(Output, WithoutASoundCardTheDefaultOutputFailsCleanly) {
  auto output = open_default_output();
  if (output) GTEST_SKIP() << "this machine has a sound output";
  EXPECT_EQ(output.error().text.rfind("no sound output (", 0), 0u) << output.error().text;
  EXPECT_EQ(output.error().text.back(), ')');
  // And again: nothing is left half open.
  EXPECT_FALSE(open_default_output());
}

}  // namespace
}  // namespace qirt::audio
