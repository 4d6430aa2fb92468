#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Where the report goes, piece by piece.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Add(std::string_view text) = 0;
};

// A file such as standard output, written in large pieces. The first write
// that fails ends the writing; Close says what failed.
class FileOutput : public Output {
 public:
  explicit FileOutput(std::FILE* file) : file_(file) {}
  void Add(std::string_view text) override;
  // Writes the rest, flushes and closes the file: empty, or what went wrong.
  std::string Close();

 private:
  void WriteOut();

  std::FILE* file_;
  std::string pending_;
  int error_ = 0;  // errno of the first failed write
};
