#include "screen/presenter/beep_sdl.h"

#include <SDL.h>

namespace presenter {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kFrequency = 1000;
constexpr int kDurationMs = 250;
constexpr int16_t kAmplitude = 6000;
// Beeps asked for faster than they sound (a held key) are dropped beyond
// this many waiting, so the tone stops soon after the key is released.
constexpr int kMostQueuedTones = 2;

// A square wave, as the PC speaker gives it.
std::vector<int16_t> SquareTone() {
  std::vector<int16_t> samples(kSampleRate * kDurationMs / 1000);
  const int half_period = kSampleRate / kFrequency / 2;
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = (i / half_period) % 2 == 0 ? kAmplitude : -kAmplitude;
  }
  return samples;
}

}  // namespace

SdlBeep::~SdlBeep() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlBeep::Sound(int count) {
  if (count <= 0 || !Open()) return;
  const auto tone_bytes = static_cast<Uint32>(tone_.size() * sizeof(int16_t));
  for (int beep = 0; beep < count; ++beep) {
    if (SDL_GetQueuedAudioSize(device_) >= kMostQueuedTones * tone_bytes) return;
    SDL_QueueAudio(device_, tone_.data(), tone_bytes);
  }
}

bool SdlBeep::Open() {
  if (device_ != 0) return true;
  if (unavailable_) return false;
  unavailable_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audio_initialised_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  // SDL converts to what the device has: allowed changes 0.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) return false;
  tone_ = SquareTone();
  SDL_PauseAudioDevice(device_, 0);
  unavailable_ = false;
  return true;
}

}  // namespace presenter
