#include <algorithm>
#include <stdexcept>

#include "keys/keys_files.h"

namespace keys {
namespace {

// Two token indices per byte, the earlier in the high nibble.
void AppendPacked(const TokenFrame& frame, std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < frame.size(); i += 2) {
    const uint8_t second = i + 1 < frame.size() ? frame[i + 1] : 0;
    bytes.push_back(static_cast<uint8_t>(frame[i] << 4 | second));
  }
}

TableRecord EvenRecord(std::vector<uint8_t> bytes, std::string comment) {
  if (bytes.size() % 2 != 0) {
    bytes.push_back(0);
  }
  return {std::move(bytes), std::move(comment)};
}

// Position i is bit i % 8 of byte i / 8.
std::vector<uint8_t> MaskBits(const LearnedKey& key) {
  const size_t longest = std::max(key.frame.size(), key.alternate.size());
  std::vector<uint8_t> bits((longest + 7) / 8);
  for (uint8_t position : key.ignored) {
    bits[position / 8] |= static_cast<uint8_t>(1 << position % 8);
  }
  return bits;
}

// The number of `record` in `table` counted from 1, adding it when new.
uint8_t NumberIn(std::vector<std::vector<uint8_t>>& table, const std::vector<uint8_t>& record) {
  auto found = std::find(table.begin(), table.end(), record);
  if (found == table.end()) {
    found = table.insert(table.end(), record);
  }
  return static_cast<uint8_t>(found - table.begin() + 1);
}

std::vector<TableRecord> Numbered(const std::vector<std::vector<uint8_t>>& contents,
                                  std::string_view what) {
  std::vector<TableRecord> records;
  for (size_t n = 0; n < contents.size(); ++n) {
    records.push_back(EvenRecord(contents[n], std::string(what) + " " + std::to_string(n + 1)));
  }
  records.push_back({{0, 0}, "end"});
  return records;
}

// How many leading tokens a frame has in common with the frame before it.
uint8_t SharedLength(const TokenFrame& before, const TokenFrame& frame) {
  const auto [differs, unused] =
      std::mismatch(frame.begin(), frame.end(), before.begin(), before.end());
  return static_cast<uint8_t>(differs - frame.begin());
}

// The token of every mark of a frame's own part (from position `shared` on,
// marks at even positions), or kNoUniformMark when they differ or there is
// none.
uint8_t UniformMark(const TokenFrame& own, uint8_t shared) {
  uint8_t mark = kNoUniformMark;
  for (size_t i = shared % 2; i < own.size(); i += 2) {
    if (mark != kNoUniformMark && own[i] != mark) return kNoUniformMark;
    mark = own[i];
  }
  return mark;
}

// The spaces alone of a frame's own part.
TokenFrame SpacesOf(const TokenFrame& own, uint8_t shared) {
  TokenFrame spaces;
  for (size_t i = 1 - shared % 2; i < own.size(); i += 2) spaces.push_back(own[i]);
  return spaces;
}

}  // namespace

KeyTables BuildKeyTables(const LearnedRemote& remote) {
  if (std::string error = RemoteError(remote); !error.empty()) {
    throw std::invalid_argument(error);
  }
  std::vector<std::vector<uint8_t>> repeats;
  std::vector<std::vector<uint8_t>> masks;
  KeyTables tables;
  uint8_t previous_mask = 0;
  for (size_t index = 0; index < remote.keys.size(); ++index) {
    const LearnedKey& key = remote.keys[index];
    uint8_t repeat_number = 0;
    if (!key.repeat.empty()) {
      std::vector<uint8_t> repeat{static_cast<uint8_t>(key.repeat.size())};
      AppendPacked(key.repeat, repeat);
      repeat_number = NumberIn(repeats, repeat);
    }
    uint8_t mask_number = 0;
    if (!key.ignored.empty()) {
      std::vector<uint8_t> mask = MaskBits(key);
      mask.insert(mask.begin(), static_cast<uint8_t>(mask.size()));
      mask_number = NumberIn(masks, mask);
    }
    const uint8_t shared = index > 0 && mask_number == previous_mask
                               ? SharedLength(remote.keys[index - 1].frame, key.frame)
                               : 0;
    previous_mask = mask_number;
    std::vector<uint8_t> bytes{static_cast<uint8_t>(key.frame.size()),
                               static_cast<uint8_t>(key.alternate.size()), repeat_number,
                               mask_number, shared};
    const TokenFrame own(key.frame.begin() + shared, key.frame.end());
    const uint8_t marks = UniformMark(own, shared);
    bytes.push_back(marks);
    AppendPacked(marks == kNoUniformMark ? own : SpacesOf(own, shared), bytes);
    AppendPacked(key.alternate, bytes);
    tables.keys.push_back(
        EvenRecord(std::move(bytes), std::to_string(index) + " " + KeySymbol(key.name)));
  }
  tables.keys.push_back({{0, 0}, "end"});
  tables.repeats = Numbered(repeats, "repeat frame");
  tables.masks = Numbered(masks, "ignore mask");
  return tables;
}

}  // namespace keys
