/*
 * Builds the closing line from a capture count: 0 says none was written, 1 drops the plural, and
 * other counts name the path as the place of the last capture.
 */
#include "capture/closing_line.h"

namespace capture {

std::string ClosingLine(std::string_view program, int captures_written,
                        std::string_view table_file_path) {
  const std::string prefix = std::string(program) + ": ";
  const std::string path(table_file_path);
  if (captures_written == 0) return prefix + "no capture written to " + path + "\n";
  if (captures_written == 1) return prefix + "1 capture written to " + path + "\n";
  return prefix + std::to_string(captures_written) + " captures written, the last is in " + path +
         "\n";
}

}  // namespace capture
