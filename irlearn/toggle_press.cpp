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
    counts.push_back(static_cast<uint16_t>(std::lround(
        (micros - protocol::kTimeOffsetMicroseconds) / protocol::kMicrosecondsPerCount)));
  }
  return counts;
}

// The recognition's fields but the toggle bit, as CodingText shows them.
bool SameButToggle(const remotes::Recognition& a, const remotes::Recognition& b) {
  return a.protocol == b.protocol && CodingText(a) == CodingText(b) && HasToggle(b);
}

// The press's frame with the toggle bit flipped: where the coding's nominal
// frames of both states differ, the other state's durations, and the press's
// own everywhere else, so that only what the bit changes differs; the other
// state's nominal frame when the bit changes the number of durations.
std::vector<uint16_t> Toggled(const std::vector<uint16_t>& frame, remotes::Frame fields) {
  const std::vector<uint16_t> same = CountsOf(remotes::EncodeFrame(fields));
  fields.toggle = !fields.toggle;
  const std::vector<uint16_t> other = CountsOf(remotes::EncodeFrame(fields));
  if (same.size() != frame.size() || other.size() != frame.size()) return other;
  std::vector<uint16_t> toggled = frame;
  for (size_t i = 0; i < toggled.size(); ++i) {
    if (same[i] != other[i]) toggled[i] = other[i];
  }
  return toggled;
}

}  // namespace

std::optional<Press> OtherTogglePress(const Press& press) {
  const remotes::Recognition recognition = RecogniseCounts(press.frame);
  if (!HasToggle(recognition)) return std::nullopt;
  const std::optional<remotes::Frame> frame = FrameOf(recognition);
  if (!frame) return std::nullopt;
  Press other;
  other.frame = Toggled(press.frame, *frame);
  other.frames = 1;
  const remotes::Recognition back = RecogniseCounts(other.frame);
  if (!SameButToggle(recognition, back)) return std::nullopt;
  return other;
}

}  // namespace irlearn
