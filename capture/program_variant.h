#pragma once

#include <cstdint>
#include <optional>

#include "analysis/program_tables.h"
#include "capture/store_duration.h"
#include "export/table_file.h"
#include "screen/views/views.h"

namespace capture {

// What sets the two programs of this tree apart; each part of the program
// reads the one fact it needs.
struct ProgramVariant {
  // When set, the tolerance for the whole run, and no "Toleranz" prompt.
  std::optional<int32_t> fixed_tolerance;
  CountCorrection counts;
  views::TokenTableRows token_rows;
  exports::TableFileForm table_file;
};

inline constexpr ProgramVariant kIrdump{
    .fixed_tolerance = std::nullopt,
    .counts = CountCorrection::ByPosition,
    .token_rows = views::TokenTableRows::Tokens,
    .table_file = exports::TableFileForm::Guarded,
};

// The earlier form: a fixed tolerance, the counts as received,
// one more row in the token table, and a table file without the tolerance
// and the conditional block.
inline constexpr ProgramVariant kIrdumpFixtol{
    .fixed_tolerance = analysis::kFixedTolerance,
    .counts = CountCorrection::None,
    .token_rows = views::TokenTableRows::TokensAndNextEntry,
    .table_file = exports::TableFileForm::Plain,
};

}  // namespace capture
