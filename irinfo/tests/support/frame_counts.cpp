/*
 * Turns ideal frame lengths into skewed counts for the tests.
 */
#include "support/frame_counts.h"

#include <cmath>

std::vector<uint16_t> CountsAsReceived(const std::vector<remotes::Nanos>& frame) {
  std::vector<uint16_t> counts;
  for (size_t i = 0; i < frame.size(); ++i) {
    const double us = static_cast<double>(frame[i].count()) / 1000;
    // Adding 3.2 undoes the count's time offset: 9000 us give 281, plus 1 for a mark; even indices
    // are marks.
    counts.push_back(static_cast<uint16_t>(std::lround((us + 3.2) / 32) + (i % 2 ? -1 : 1)));
  }
  return counts;
}
