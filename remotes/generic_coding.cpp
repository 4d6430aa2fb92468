// Frames of no known coding: a pulse-distance or pulse-width frame of any
// timing is read as its bits; anything else is "unknown" with the reason.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "remotes/readers.h"

namespace remotes {

namespace {

// Durations of one length differ by less than this factor from the group's
// shortest, with room for the receivers' skew.
constexpr double kSameLength = 1.4;
constexpr double kSkewUs = 200.0;
// A leader is at least this many times the frame's longest bit mark.
constexpr double kLeaderFactor = 2.0;
constexpr size_t kFewestBits = 8;
// No remote's frame has more durations than this (air conditioners send a
// few hundred); a longer run is no frame, and is not read bit by bit.
constexpr size_t kMostDurations = 4096;

// The lengths that the values fall into, each given by its shortest and
// longest value.
std::vector<std::pair<double, double>> Lengths(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::vector<std::pair<double, double>> lengths;
  for (const double v : values) {
    if (lengths.empty() || v > lengths.back().first * kSameLength + kSkewUs) {
      lengths.emplace_back(v, v);
    } else {
      lengths.back().second = v;
    }
  }
  return lengths;
}

std::string Plural(size_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string HexOfBits(const std::vector<bool>& bits) {
  // The first bit received is the lowest bit of the number.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (size_t nibble = (bits.size() + 3) / 4; nibble-- > 0;) {
    int value = 0;
    for (size_t b = 0; b < 4; ++b) {
      const size_t at = nibble * 4 + b;
      if (at < bits.size() && bits[at]) value |= 1 << b;
    }
    hex += kHex[value];
  }
  return "0x" + hex;
}

// A pulse-distance frame of this many bits or more in whole bytes is read as
// bytes, as air conditioners send their state.
constexpr size_t kFewestBytesBits = 48;

std::vector<uint8_t> BytesOf(const std::vector<bool>& bits) {
  std::vector<uint8_t> bytes(bits.size() / 8, 0);
  for (size_t i = 0; i < bytes.size() * 8; ++i) {
    if (bits[i]) bytes[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
  }
  return bytes;
}

std::string BytesText(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (const uint8_t b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    text += (text.empty() ? "" : " ") + std::string(hex);
  }
  return text;
}

// The common rules by which an air conditioner's last byte checks the
// others; empty when it follows none of them.
std::string ChecksumRule(const std::vector<uint8_t>& bytes) {
  uint8_t sum = 0;
  uint8_t exclusive = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    sum = static_cast<uint8_t>(sum + bytes[i]);
    exclusive = static_cast<uint8_t>(exclusive ^ bytes[i]);
  }
  const uint8_t last = bytes.back();
  if (last == sum) return "last byte is the sum of the others";
  if (last == exclusive) return "last byte is the XOR of the others";
  if (last == static_cast<uint8_t>(0 - sum)) return "last byte is 0 minus the sum of the others";
  return {};
}

void AddBytes(Recognition& r, const std::vector<bool>& bits) {
  if (bits.size() < kFewestBytesBits || bits.size() % 8 != 0) return;
  const std::vector<uint8_t> bytes = BytesOf(bits);
  r.fields.push_back(Field{"bytes", 0, 0, BytesText(bytes)});
  r.fields.push_back(Field{"byte order", 0, 0, "as sent, first bit of each byte lowest"});
  if (std::string rule = ChecksumRule(bytes); !rule.empty()) {
    r.fields.push_back(Field{"checksum", 0, 0, std::move(rule)});
  }
}

struct Body {
  size_t start = 0;  // 2 after a leader
  std::vector<double> marks;
  std::vector<double> spaces;
};

Body SplitBody(std::span<const double> d) {
  Body body;
  double longest_other_mark = 0;
  for (size_t i = 2; i < d.size(); i += 2) longest_other_mark = std::max(longest_other_mark, d[i]);
  if (d.size() > 3 && d[0] >= kLeaderFactor * longest_other_mark) body.start = 2;
  for (size_t i = body.start; i < d.size(); ++i) {
    (i % 2 == 0 ? body.marks : body.spaces).push_back(d[i]);
  }
  return body;
}

// Reads `values` as bits: the shorter of two lengths is 0, the longer 1.
std::vector<bool> BitsOf(const std::vector<double>& values, double longest_zero) {
  std::vector<bool> bits;
  for (const double v : values) bits.push_back(v > longest_zero);
  return bits;
}

// The fields and roles of a generic frame whose bits are its spaces
// (`by_spaces`) or its marks.
Recognition Decoded(const std::string& coding, std::span<const double> d, const Body& body,
                    const std::vector<bool>& bits, bool by_spaces) {
  Recognition r{
      coding, {Field{"bits", bits.size(), 0, {}}, Field{"data", 0, 0, HexOfBits(bits)}}, {}, {}};
  if (body.start == 2) r.roles = {"leader mark", "leader space"};
  size_t bit = 0;
  for (size_t i = body.start; i < d.size(); ++i) {
    const bool mark = i % 2 == 0;
    if (mark == by_spaces) {
      r.roles.emplace_back(mark ? "bit mark" : "bit space");
    } else {
      r.roles.emplace_back(std::string(bits[bit++] ? "one " : "zero ") + (mark ? "mark" : "space"));
    }
  }
  return r;
}

Recognition Unknown(std::string reason) {
  return Recognition{"unknown", {}, {}, std::move(reason)};
}

}  // namespace

Recognition ReadGeneric(std::span<const double> d) {
  if (d.size() % 2 == 0 || d.size() < 2 * kFewestBits + 1) {
    return Unknown(Plural(d.size(), "duration") + ": a frame of " + std::to_string(kFewestBits) +
                   " bits or more has an odd number of at least " +
                   std::to_string(2 * kFewestBits + 1));
  }
  if (d.size() > kMostDurations) {
    return Unknown(Plural(d.size(), "duration") + ": longer than any remote's frame (" +
                   std::to_string(kMostDurations) + " at most)");
  }
  const Body body = SplitBody(d);
  const auto mark_lengths = Lengths(body.marks);
  const auto space_lengths = Lengths(body.spaces);
  if (mark_lengths.size() == 1 && space_lengths.size() == 2) {
    const std::vector<bool> bits = BitsOf(body.spaces, space_lengths[0].second);
    Recognition r = Decoded("pulse distance", d, body, bits, true);
    AddBytes(r, bits);
    return r;
  }
  // In pulse width the bits are the marks after each space: the first mark
  // (after a leader, the leader itself) carries none.
  if (space_lengths.size() == 1) {
    std::vector<double> bit_marks(body.marks.begin() + (body.start == 2 ? 0 : 1), body.marks.end());
    const auto lengths = Lengths(bit_marks);
    if (lengths.size() == 2) {
      Body bits_body = body;
      if (body.start == 0) bits_body.start = 1;
      Recognition r =
          Decoded("pulse width", d, bits_body, BitsOf(bit_marks, lengths[0].second), false);
      if (body.start == 0) r.roles.insert(r.roles.begin(), "first mark");
      return r;
    }
  }
  return Unknown("the marks have " + Plural(mark_lengths.size(), "length") + " and the spaces " +
                 Plural(space_lengths.size(), "length") +
                 ": neither pulse distance (one mark length, two space lengths) nor pulse width "
                 "(one space length, two mark lengths)");
}

}  // namespace remotes
