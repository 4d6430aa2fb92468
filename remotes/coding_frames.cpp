// The one encoder and the one recogniser of the coding rows.
#include <cmath>
#include <cstdlib>

#include "remotes/coding_rows.h"
#include "remotes/coding_steps.h"
#include "remotes/match.h"

namespace remotes {

namespace {

// One stretch of the line before neighbours of the same level merge.
struct Element {
  double micros;
  bool mark;
  std::string_view role;
  bool fixed;  // a stretch of the layout, not part of a symbol
};

// Calls `take(element)` with each stretch of the frame in turn.
template <typename Take>
void ForEachElement(const CodingRow& row, const FieldValues& fields, const Take& take) {
  const Unrolled& unrolled = UnrolledOf(row);
  const std::vector<std::vector<size_t>> sent = SymbolsSent(row, unrolled, fields);
  std::vector<size_t> next(sent.size(), 0);
  for (const Step& step : unrolled.steps) {
    if (step.level) {
      take(Element{std::abs(step.level->units) * row.unit_us, step.level->units > 0,
                   step.level->role, true});
      continue;
    }
    const size_t symbol = sent[step.run][next[step.run]++];
    const std::vector<double>& levels = (*step.symbols)[symbol];
    for (size_t k = 0; k < levels.size(); ++k) {
      take(Element{std::abs(levels[k]) * row.unit_us, levels[k] > 0,
                   unrolled.RoleOf(step.symbols, symbol, k), false});
    }
  }
}

std::string MergedRole(const CodingRow& row, double micros, bool mark) {
  const int units = static_cast<int>(std::lround(micros / row.unit_us));
  if (row.tolerance == Tolerance::kBiphase) return HalvesRole(units, mark);
  return (mark ? "mark of " : "space of ") + std::to_string(units) + " units";
}

}  // namespace

std::optional<Built> BuildFrame(const CodingRow& row, const FieldValues& fields) {
  if (!FieldsFit(row, fields)) return std::nullopt;
  Built built;
  const size_t longest = UnrolledOf(row).longest;
  built.micros.reserve(longest);
  built.roles.reserve(longest);
  bool last_mark = false;
  size_t merged = 0;
  bool last_fixed = false;
  const auto close = [&] {
    if (built.micros.empty()) return;
    const bool named = merged == 1 && (row.tolerance != Tolerance::kBiphase || last_fixed);
    if (!named) built.roles.back() = MergedRole(row, built.micros.back(), last_mark);
  };
  ForEachElement(row, fields, [&](const Element& e) {
    if (built.micros.empty() && !e.mark) return;  // the idle line before the frame
    if (!built.micros.empty() && e.mark == last_mark) {
      built.micros.back() += e.micros;
      ++merged;
      return;
    }
    close();
    built.micros.push_back(e.micros);
    built.roles.emplace_back(e.role);
    last_mark = e.mark;
    last_fixed = e.fixed;
    merged = 1;
  });
  close();
  if (!built.micros.empty() && !last_mark) {  // the idle line after it
    built.micros.pop_back();
    built.roles.pop_back();
  }
  return built;
}

namespace {

// Where the recogniser stands in the measured durations: the duration it
// fills (index `at`, `nominal` of it so far, of level `mark`).
struct Cursor {
  size_t at = 0;
  double nominal = 0;
  double last_mark_measured = 0;
  double last_mark_nominal = 0;
  bool started = false;
  bool past_end = false;  // only the idle line is left
  bool mark = true;
};

// A frame's last mark needs a space after it at least this long when more
// durations follow: shorter spaces lie inside frames.
constexpr double kShortestGapUs = 2500;
// Steps the search may take for one row before it gives up, so that a
// hostile signal cannot make it try every way of reading it.
constexpr int kStepBudget = 20000;

class Matcher {
 public:
  Matcher(const CodingRow& row, std::span<const double> d, size_t first, bool whole)
      : row_(row),
        d_(d),
        first_(first),
        whole_(whole),
        unrolled_(UnrolledOf(row)),
        steps_(unrolled_.steps),
        chosen_(Scratch(steps_.size())) {}

  std::optional<FieldValues> Run(size_t* end) {
    if (first_ >= d_.size() || !Search(0, Cursor{})) return std::nullopt;
    *end = end_;
    return fields_;
  }

 private:
  bool Search(size_t step, const Cursor& at) {
    if (++spent_ > kStepBudget) return false;
    // Another reading of the same durations may still pass the checks
    // where this one fails: a run of equal half-bits reads either way.
    if (step == steps_.size()) return Finish(at) && (fields_ = Fields()).has_value();
    const Step& s = steps_[step];
    if (s.level) {
      Cursor next = at;
      return Take(next, std::abs(s.level->units) * row_.unit_us, s.level->units > 0) &&
             Search(step + 1, next);
    }
    for (size_t symbol = 0; symbol < s.symbols->size(); ++symbol) {
      Cursor next = at;
      bool fits = true;
      for (const double units : (*s.symbols)[symbol]) {
        if (!Take(next, std::abs(units) * row_.unit_us, units > 0)) {
          fits = false;
          break;
        }
      }
      chosen_[step] = symbol;
      if (fits && Search(step + 1, next)) return true;
    }
    return false;
  }

  bool Fit(const Cursor& c) const {
    const double measured = d_[c.at];
    switch (row_.tolerance) {
      case Tolerance::kBiphase:
        return FitsHalves(measured, c.nominal, row_.unit_us, c.mark);
      case Tolerance::kPeriod:
        if (!c.mark && c.last_mark_nominal > 0) {
          return FitsPeriod(measured + c.last_mark_measured, c.nominal + c.last_mark_nominal);
        }
        return Fits(measured, c.nominal, c.mark);
      case Tolerance::kPulse:
        break;
    }
    return Fits(measured, c.nominal, c.mark);
  }

  bool CanGrow(const Cursor& c) const {
    const bool biphase = row_.tolerance == Tolerance::kBiphase;
    return c.nominal <= LongestFitting(d_[c.at], row_.unit_us, c.mark, biphase);
  }

  // Adds a stretch of the layout to the durations.
  bool Take(Cursor& c, double micros, bool mark) const {
    if (!c.started) {
      if (!mark) return true;  // the idle line before the frame
      c.started = true;
      c.at = first_;
      c.nominal = micros;
      return CanGrow(c);
    }
    if (c.past_end) return !mark;
    if (mark == c.mark) {
      c.nominal += micros;
      return CanGrow(c);
    }
    if (!Fit(c)) return false;
    if (c.mark) {
      c.last_mark_measured = d_[c.at];
      c.last_mark_nominal = c.nominal;
    }
    ++c.at;
    c.mark = mark;
    c.nominal = micros;
    if (c.at >= d_.size()) {
      c.past_end = true;
      return !mark;
    }
    return CanGrow(c);
  }

  bool Finish(const Cursor& c) {
    if (!c.started) return false;
    if (c.past_end) {
      end_ = d_.size();
      return true;
    }
    if (c.mark) {
      if (!Fit(c)) return false;
      end_ = c.at + 1;
    } else {
      end_ = c.at;  // the space after the last mark is the pause after the frame
    }
    if (end_ == d_.size()) return true;
    return !whole_ && d_[end_] >= kShortestGapUs;
  }

  // The fields that the chosen symbols carry, if their copies, constants and
  // checks agree.
  std::optional<FieldValues> Fields() const {
    std::vector<std::vector<size_t>> symbols(unrolled_.runs.size());
    for (size_t s = 0; s < steps_.size(); ++s) {
      if (!steps_[s].level) symbols[steps_[s].run].push_back(chosen_[s]);
    }
    const std::vector<uint64_t> values = ValuesReceived(row_, unrolled_, symbols);
    FieldValues fields;
    for (size_t i = 0; i < row_.layout.size(); ++i) {
      const Bits& bits = row_.layout[i].bits;
      if (row_.layout[i].level || bits.field.empty() || bits.check) continue;
      const uint64_t mask = bits.width >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits.width) - 1;
      const uint64_t value = bits.inverted ? ~values[i] & mask : values[i];
      if (!fields.Merge(bits.field, value << bits.shift, mask << bits.shift)) return std::nullopt;
    }
    for (size_t i = 0; i < row_.layout.size(); ++i) {
      const Bits& bits = row_.layout[i].bits;
      if (row_.layout[i].level || (!bits.field.empty() && !bits.check)) continue;
      if (values[i] != SentValue(bits, fields)) return std::nullopt;
    }
    return fields;
  }

  const CodingRow& row_;
  std::span<const double> d_;
  size_t first_;
  bool whole_;
  const Unrolled& unrolled_;
  // The symbol chosen at each step; one buffer a thread, as a row is tried at
  // every frame start of a capture.
  static std::vector<size_t>& Scratch(size_t steps) {
    thread_local std::vector<size_t> chosen;
    chosen.assign(steps, 0);
    return chosen;
  }

  const std::vector<Step>& steps_;
  std::vector<size_t>& chosen_;
  size_t end_ = 0;
  std::optional<FieldValues> fields_;
  int spent_ = 0;
};

}  // namespace

std::optional<FieldValues> MatchFrame(const CodingRow& row, std::span<const double> micros,
                                      size_t first, bool whole, size_t* end) {
  return Matcher(row, micros, first, whole).Run(end);
}

}  // namespace remotes
