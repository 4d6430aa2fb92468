#include "remotes/recognisers.h"

#include <algorithm>

#include "remotes/coding_rows.h"
#include "remotes/coding_steps.h"
#include "remotes/readers.h"

namespace remotes {

namespace {

std::vector<Field> FieldsShown(const CodingRow& row, const FieldValues& values) {
  std::vector<Field> fields;
  for (const FieldOut& out : row.fields) {
    const uint64_t value = out.fixed ? *out.fixed : values.Get(out.name);
    fields.push_back(Field{std::string(out.name), value, (out.bits + 3) / 4, {}});
  }
  return fields;
}

// The recognition of a frame that `row` matched with these fields.
std::optional<Recognition> Described(const CodingRow& row, const FieldValues& values,
                                     size_t durations) {
  std::optional<Built> built = BuildFrame(row, values);
  if (!built || built->micros.size() != durations) return std::nullopt;
  return Recognition{std::string(row.name),
                     FieldsShown(row, values),
                     std::move(built->roles),
                     {},
                     std::move(built->micros)};
}

// The longest space among micros[first + 1] to micros[end - 1].
double LongestSpace(std::span<const double> micros, size_t first, size_t end) {
  double longest = 0;
  for (size_t k = first + 1; k < end; k += 2) longest = std::max(longest, micros[k]);
  return longest;
}

}  // namespace

Recognition Recognise(std::span<const double> micros) {
  for (const CodingRow& row : CodingRows()) {
    size_t end = 0;
    const std::optional<FieldValues> values = MatchFrame(row, micros, 0, true, &end);
    if (!values) continue;
    if (auto named = Described(row, *values, micros.size())) return std::move(*named);
  }
  return ReadGeneric(micros);
}

std::optional<FoundFrame> FindFrame(std::span<const double> micros, size_t first) {
  const CodingRow* best = nullptr;
  FieldValues best_values;
  size_t best_end = 0;
  double best_longest_space = 0;
  for (const CodingRow& row : CodingRows()) {
    // A row whose frames are no longer than the one found cannot beat it,
    // nor one whose frames end at a space within it that is too long for them.
    const Unrolled& unrolled = UnrolledOf(row);
    if (best &&
        (unrolled.longest <= best_end - first || best_longest_space > unrolled.space_reach_us))
      continue;
    size_t end = 0;
    std::optional<FieldValues> values = MatchFrame(row, micros, first, false, &end);
    if (!values || end <= best_end) continue;
    best = &row;
    best_values = std::move(*values);
    best_end = end;
    if (end == micros.size()) break;  // none can be longer
    // With the pause after the frame.
    best_longest_space = LongestSpace(micros, first, std::min(end + 1, micros.size()));
  }
  if (!best) return std::nullopt;
  std::optional<Recognition> named = Described(*best, best_values, best_end - first);
  if (!named) return std::nullopt;
  return FoundFrame{best_end, std::move(*named)};
}

size_t LongestFrame() {
  static const size_t longest = [] {
    size_t most = 0;
    for (const CodingRow& row : CodingRows()) most = std::max(most, UnrolledOf(row).longest);
    return most;
  }();
  return longest;
}

}  // namespace remotes
