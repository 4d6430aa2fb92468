#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <vector>

namespace presenter {

// The 1000 Hz, 250 ms beep through SDL's audio. Opens the audio device on
// the first beep and stays silent when there is none. Use it on one thread.
class SdlBeep {
 public:
  SdlBeep() = default;
  SdlBeep(const SdlBeep&) = delete;
  SdlBeep& operator=(const SdlBeep&) = delete;
  ~SdlBeep();

  // Queues `count` beeps behind the one sounding; returns at once.
  void Sound(int count);

 private:
  bool Open();

  bool audio_initialised_ = false;
  bool unavailable_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<int16_t> tone_;
};

}  // namespace presenter
