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

// Text kept for later: in memory while it is short, then in a temporary
// file, so that much of it takes no memory (in memory all along where no
// temporary file can be made).
class SpillOutput : public Output {
 public:
  SpillOutput() = default;
  ~SpillOutput() override;
  SpillOutput(const SpillOutput&) = delete;
  SpillOutput& operator=(const SpillOutput&) = delete;

  void Add(std::string_view text) override;
  // Everything added since the last Clear, in order.
  void CopyTo(Output& out);
  void Clear();

 private:
  void Spill();
  std::string ReadBack();

  std::FILE* file_ = nullptr;
  bool file_tried_ = false;
  size_t spilled_ = 0;  // bytes in the file
  std::string text_;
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
  void WriteOut(std::string_view text);

  std::FILE* file_;
  std::string pending_;
  int error_ = 0;  // errno of the first failed write
};
