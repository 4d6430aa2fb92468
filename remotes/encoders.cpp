/*
 * Encodes a frame by cutting its fields to the widths in the coding table, building it from the
 * first of its protocol's rows that succeeds, and rounding the durations to nanoseconds. The
 * protocol infos come from the same rows.
 */
#include "remotes/encoders.h"

#include <algorithm>
#include <cmath>

#include "remotes/coding_rows.h"

namespace remotes {

namespace {

// The widest use in any row of the protocol counts: NEC extended has rows with 8 and 16 command
// bits, so its mask is 0xFFFF. A field that no row sends gets mask 0.
uint32_t MaskOfField(Protocol protocol, std::string_view field) {
  int top = 0;
  for (const CodingRow* row : RowsOf(protocol)) {
    for (const Item& item : row->layout) {
      if (!item.level && item.bits.field == field && !item.bits.check)
        top = std::max(top, item.bits.shift + item.bits.width);
    }
  }
  return top >= 32 ? ~uint32_t{0} : (uint32_t{1} << top) - 1;
}

std::vector<ProtocolInfo> MakeInfos() {
  std::vector<ProtocolInfo> infos;
  for (const Protocol protocol : AllProtocols()) {
    // AllProtocols lists only protocols that have a row, so front() exists; name and carrier are
    // those of the first.
    const CodingRow& row = *RowsOf(protocol).front();
    infos.push_back(ProtocolInfo{protocol, row.name, MaskOfField(protocol, "address"),
                                 MaskOfField(protocol, "command"), row.carrier_hz});
  }
  return infos;
}

// The frame's fields, each cut to the bits its coding sends of it.
FieldValues ValuesOf(const Frame& frame) {
  FieldValues values;
  const auto set = [&](std::string_view name, uint32_t value) {
    values.Set(name, value & MaskOfField(frame.protocol, name));
  };
  set("address", frame.address);
  set("command", frame.command);
  set("toggle", frame.toggle ? 1 : 0);
  set("vendor", frame.vendor);
  set("subdevice", frame.subdevice);
  set("extra", frame.extra);
  return values;
}

std::vector<Nanos> AsNanos(const Built& built) {
  std::vector<Nanos> durations;
  for (const double micros : built.micros) durations.emplace_back(std::llround(micros * 1000));
  return durations;
}

}  // namespace

std::vector<Protocol> AllProtocols() {
  std::vector<Protocol> all;
  for (const CodingRow& row : CodingRows()) {
    // Rows without a protocol, such as the repeats, are left out, and a protocol with several rows
    // is listed once.
    if (row.protocol && std::find(all.begin(), all.end(), *row.protocol) == all.end())
      all.push_back(*row.protocol);
  }
  std::sort(all.begin(), all.end());
  return all;
}

const ProtocolInfo& InfoOf(Protocol protocol) {
  static const std::vector<ProtocolInfo> infos = MakeInfos();
  // The enum value is the index, which holds only while every enumerator has a row; a gap would
  // shift those after it.
  return infos[static_cast<size_t>(protocol)];
}

std::vector<Nanos> EncodeFrame(const Frame& frame) {
  const FieldValues values = ValuesOf(frame);
  // Table order decides which form is tried first; if no row builds, the result is empty.
  for (const CodingRow* row : RowsOf(frame.protocol)) {
    if (auto built = BuildFrame(*row, values)) return AsNanos(*built);
  }
  return {};
}

std::vector<Nanos> EncodeNecRepeat() {
  // This row has no bit fields, so empty values do. Its name must match the table's, as the
  // lookup's result is dereferenced directly.
  return AsNanos(*BuildFrame(*RowNamed("NEC repeat"), FieldValues{}));
}

}  // namespace remotes
