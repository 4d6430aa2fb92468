#include "irlearn/toggle_press.h"

#include <cmath>
#include <string>

#include "irlearn/coding.h"
#include "protocol/line_protocol.h"
#include "remotes/encoders.h"

namespace irlearn {

namespace {

std::optional<remotes::Protocol> ProtocolNamed(const std::string& name) {
  for (const remotes::Protocol protocol : remotes::AllProtocols()) {
    if (remotes::InfoOf(protocol).name == name) return protocol;
  }
  return std::nullopt;
}

// The fields of a frame, or empty when one of them has no place in it.
std::optional<remotes::Frame> FrameOf(const remotes::Recognition& recognition) {
  const std::optional<remotes::Protocol> protocol = ProtocolNamed(recognition.protocol);
  if (!protocol) return std::nullopt;
  remotes::Frame frame{.protocol = *protocol};
  for (const remotes::Field& field : recognition.fields) {
    const uint32_t value = static_cast<uint32_t>(field.value);
    if (field.name == "address") {
      frame.address = value;
    } else if (field.name == "command") {
      frame.command = value;
    } else if (field.name == "toggle") {
      frame.toggle = value != 0;
    } else if (field.name == "vendor") {
      frame.vendor = value;
    } else if (field.name == "subdevice") {
      frame.subdevice = value;
    } else if (field.name == "extra") {
      frame.extra = value;
    } else if (field.name != "mode" || value != 0) {
      return std::nullopt;
    }
  }
  return frame;
}

std::vector<uint16_t> CountsOf(const std::vector<remotes::Nanos>& durations) {
  std::vector<uint16_t> counts;
  for (const remotes::Nanos duration : durations) {
    const double micros = static_cast<double>(duration.count()) / 1000;
    counts.push_back(static_cast<uint16_t>(
        std::lround((micros - kTimeOffsetMicroseconds) / kMicrosecondsPerCount)));
  }
  return counts;
}

// The recognition's fields but the toggle bit, as CodingText shows them.
bool SameButToggle(const remotes::Recognition& a, const remotes::Recognition& b) {
  return a.protocol == b.protocol && CodingText(a) == CodingText(b) && HasToggle(b);
}

}  // namespace

std::optional<Press> OtherTogglePress(const Press& press) {
  const remotes::Recognition recognition = RecogniseCounts(press.frame);
  if (!HasToggle(recognition)) return std::nullopt;
  std::optional<remotes::Frame> frame = FrameOf(recognition);
  if (!frame) return std::nullopt;
  frame->toggle = !frame->toggle;
  Press other;
  other.frame = CountsOf(remotes::EncodeFrame(*frame));
  other.frames = 1;
  const remotes::Recognition back = RecogniseCounts(other.frame);
  if (!SameButToggle(recognition, back)) return std::nullopt;
  return other;
}

}  // namespace irlearn
