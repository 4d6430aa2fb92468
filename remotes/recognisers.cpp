#include "remotes/recognisers.h"

#include "remotes/coding_rows.h"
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

std::optional<Recognition> Named(const CodingRow& row, std::span<const double> micros, size_t first,
                                 bool whole, size_t* end) {
  const std::optional<FieldValues> values = MatchFrame(row, micros, first, whole, end);
  if (!values) return std::nullopt;
  const std::optional<std::vector<Built>> built = BuildFrame(row, *values);
  if (!built || built->size() != *end - first) return std::nullopt;
  Recognition r{std::string(row.name), FieldsShown(row, *values), {}, {}};
  for (const Built& b : *built) r.roles.push_back(b.role);
  return r;
}

}  // namespace

Recognition Recognise(std::span<const double> micros) {
  for (const CodingRow& row : CodingRows()) {
    size_t end = 0;
    if (auto named = Named(row, micros, 0, true, &end)) return *named;
  }
  return ReadGeneric(micros);
}

std::optional<FoundFrame> FindFrame(std::span<const double> micros, size_t first) {
  std::optional<FoundFrame> longest;
  for (const CodingRow& row : CodingRows()) {
    size_t end = 0;
    std::optional<Recognition> named = Named(row, micros, first, false, &end);
    if (named && (!longest || end > longest->end)) longest = FoundFrame{end, std::move(*named)};
  }
  return longest;
}

}  // namespace remotes
