#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "keys/learned_remote.h"
#include "remotes/timings.h"

using remotes::Nanos;

// Remotes made by the encoders, each with all its keys, as a user's remotes
// send them.
struct RemoteKey {
  std::string name;
  // The key's frame, for each state of a toggle bit (the same twice when the
  // coding has none); presses alternate between them.
  std::vector<Nanos> frames[2];
};

struct TestRemote {
  std::string name;
  std::vector<RemoteKey> keys;
  std::vector<Nanos> repeat;  // sent while a key is held; empty: the frame again
  Nanos period{};             // from a frame's start to the next one's while held
  int frames_per_press = 1;   // SIRC sends every press three times
  bool holdable = true;
};

// NEC (44 keys, repeat frames), Samsung32, RC5 and RC6 (toggle bit), SIRC 12
// and 20 (three frames a press; the SIRC 20 keys begin as the SIRC 12 keys
// do), a long pulse-distance air-conditioner frame and a coding that no
// recogniser knows.
std::vector<TestRemote> TestRemotes();

// How the board receives a frame that the remote sends.
using Receiver = std::function<std::vector<Nanos>(const std::vector<Nanos>&)>;

// The remote as irlearn learns it from two presses of each key, each press
// held for three frames where the remote repeats: as the files of the
// remote's exact timings give them, or as `receiver` receives them.
keys::LearnedRemote Learn(const TestRemote& remote, const Receiver& receiver = {});
