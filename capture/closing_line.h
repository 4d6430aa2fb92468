#pragma once

#include <string>
#include <string_view>

namespace capture {

// The line a program prints on standard output once its screen is gone: how
// many captures it wrote to its table file, each over the one before, and
// where that file is.
std::string ClosingLine(std::string_view program, int captures_written,
                        std::string_view table_file_path);

}  // namespace capture
