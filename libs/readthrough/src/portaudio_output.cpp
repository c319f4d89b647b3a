// The program's sound output: PortAudio's default device.

#include <portaudio.h>


#include "qirt/readthrough/audio.hpp"

namespace qirt::audio {
namespace {

Error no_sound_output(PaError error) { return make_error(std::string("no sound output (") + Pa_GetErrorText(error) + ")"); }

// PortAudio calls this on its own audio thread, so it must not block for long. It always asks to
// continue, which keeps the stream open between clips; the last argument is the queue that start
// passed in.
int pull_callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* queue) {
  static_cast<Queue*>(queue)->pull(static_cast<float*>(output), frames);
  return paContinue;
}

// Owns the stream and one Pa_Initialize. The queue belongs to the base class, so it is destroyed
// only after the destructor here has stopped the callback that reads it.
class PortAudioOutput final : public Output {
 public:
  PortAudioOutput(Format format, PaStream* stream) : stream_(stream) { queue_ = std::make_unique<Queue>(format); }
  ~PortAudioOutput() override {
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
    Pa_Terminate();
  }
  // The caller must fill `parameters` first. The queue's format and the channel count in there
  // have to agree, since the callback writes frames of the queue's format.
  Status start() {
    PaError error = Pa_OpenStream(&stream_, nullptr, &parameters, queue_->format().rate, paFramesPerBufferUnspecified,
                                  paNoFlag, pull_callback, queue_.get());
    if (error != paNoError) return no_sound_output(error);
    error = Pa_StartStream(stream_);
    if (error != paNoError) return no_sound_output(error);
    return {};
  }
  PaStreamParameters parameters{};

 private:
  PaStream* stream_ = nullptr;
};

}  // namespace

Result<std::unique_ptr<Output>> open_default_output() {
  PaError error = Pa_Initialize();
  if (error != paNoError) {
    Pa_Terminate();
    return no_sound_output(error);
  }
  PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (!info || info->maxOutputChannels < 1) {
    // No output object exists yet, so each early return has to balance Pa_Initialize itself.
    Pa_Terminate();
    return no_sound_output(paDeviceUnavailable);
  }
  PaStreamParameters parameters{};
  parameters.device = device;
  parameters.channelCount = 1;
  parameters.sampleFormat = paFloat32;
  parameters.suggestedLatency = info->defaultLowOutputLatency;
  Format format{44100, 1};
  if (Pa_IsFormatSupported(nullptr, &parameters, 44100.0) != paFormatIsSupported) {
    // If the device refuses mono at 44100 Hz, its own rate is used with at most two channels: one
    // with 8 channels at 48000 Hz gets 48000 Hz stereo.
    parameters.channelCount = std::min(info->maxOutputChannels, 2);
    format = Format{static_cast<std::uint32_t>(info->defaultSampleRate), static_cast<std::uint32_t>(parameters.channelCount)};
  }
  // The output owns one Pa_Initialize from here on.
  auto output = std::make_unique<PortAudioOutput>(format, nullptr);
  output->parameters = parameters;
  // Needs no Pa_Terminate, because leaving here destroys `output`, whose destructor calls it.
  if (auto started = output->start(); !started) return started.error();
  return std::unique_ptr<Output>(std::move(output));
}

}  // namespace qirt::audio
