// Prints the frame of one coding as the encoders build it, in whole
// microseconds, for the script tests that send it through the programs:
//   frames_probe "Dish Network" address=17 subdevice=3 command=42
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "remotes/encoders.h"

namespace {

bool SetField(remotes::Frame& frame, std::string_view assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = assignment.substr(0, equals);
  const uint32_t value = static_cast<uint32_t>(
      std::strtoul(std::string(assignment.substr(equals + 1)).c_str(), nullptr, 0));
  if (name == "address") {
    frame.address = value;
  } else if (name == "command") {
    frame.command = value;
  } else if (name == "toggle") {
    frame.toggle = value != 0;
  } else if (name == "vendor") {
    frame.vendor = value;
  } else if (name == "subdevice") {
    frame.subdevice = value;
  } else if (name == "extra") {
    frame.extra = value;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  for (const remotes::Protocol protocol : remotes::AllProtocols()) {
    if (remotes::InfoOf(protocol).name != argv[1]) continue;
    remotes::Frame frame{protocol};
    for (int i = 2; i < argc; ++i) {
      if (!SetField(frame, argv[i])) return 2;
    }
    for (const remotes::Nanos length : remotes::EncodeFrame(frame)) {
      std::printf("%ld ", std::lround(static_cast<double>(length.count()) / 1000));
    }
    std::printf("\n");
    return 0;
  }
  return 2;
}
