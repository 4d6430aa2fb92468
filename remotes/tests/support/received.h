#pragma once

// What irdump reads of an encoded frame, for the recognisers' tests.

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "remotes/recognisers.h"
#include "remotes/timings.h"

namespace remotes {

// Marks `skew_us` longer and spaces as much shorter, each moved by up to
// `jitter_us` either way when `random` is given, timed in whole counts of
// 32 us and shown as c x 32 - 3.2 us.
inline std::vector<double> Received(const std::vector<Nanos>& frame, double skew_us,
                                    double jitter_us = 0, std::mt19937* random = nullptr) {
  std::uniform_real_distribution<double> jitter(-jitter_us, jitter_us);
  std::vector<double> micros;
  for (size_t i = 0; i < frame.size(); ++i) {
    const double t = static_cast<double>(frame[i].count()) / 1000 +
                     (i % 2 == 0 ? skew_us : -skew_us) + (random ? jitter(*random) : 0);
    micros.push_back(std::round((t + 3.2) / 32) * 32 - 3.2);
  }
  return micros;
}

inline std::map<std::string, uint64_t> FieldValuesOf(const Recognition& r) {
  std::map<std::string, uint64_t> fields;
  for (const Field& f : r.fields) fields[f.name] = f.value;
  return fields;
}

}  // namespace remotes
