/*
 * Gathers text and passes it on in large pieces. SpillOutput moves its text to a temporary file
 * whenever 64 KiB have gathered, and CopyTo gives the file's part first, then the rest from
 * memory. FileOutput holds small pieces back and keeps its first error for Close, which must be
 * called at the end, as no destructor writes what is pending.
 */
#include "irinfo/output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kPieceBytes = size_t{64} << 10;

}  // namespace

SpillOutput::~SpillOutput() {
  if (file_ != nullptr) std::fclose(file_);
}

void SpillOutput::Add(std::string_view text) {
  text_ += text;
  if (text_.size() >= kPieceBytes) Spill();
}

void SpillOutput::Spill() {
  if (!file_tried_) {
    file_tried_ = true;
    file_ = std::tmpfile();
  }
  if (file_ == nullptr) return;
  // spilled_ grows only after a full write, so the bytes of a partial one are never read back.
  if (std::fwrite(text_.data(), 1, text_.size(), file_) == text_.size()) {
    spilled_ += text_.size();
    text_.clear();
    return;
  }
  // Once the file fails, the text is kept here, what the file holds first.
  text_ = ReadBack() + text_;
  // With file_ null and file_tried_ still set, later calls leave the text in memory.
  std::fclose(file_);
  file_ = nullptr;
  spilled_ = 0;
}

std::string SpillOutput::ReadBack() {
  std::string text(spilled_, '\0');
  std::rewind(file_);
  text.resize(std::fread(text.data(), 1, spilled_, file_));
  return text;
}

void SpillOutput::CopyTo(Output& out) {
  if (file_ != nullptr && spilled_ > 0) {
    std::rewind(file_);
    std::string piece(kPieceBytes, '\0');
    size_t left = spilled_;
    while (left > 0) {
      const size_t read = std::fread(piece.data(), 1, std::min(left, piece.size()), file_);
      if (read == 0) break;
      out.Add(std::string_view(piece.data(), read));
      left -= read;
    }
  }
  out.Add(text_);
}

void SpillOutput::Clear() {
  text_.clear();
  spilled_ = 0;
  // Writing again starts at the beginning, over what was there.
  if (file_ != nullptr) std::rewind(file_);
}

void FileOutput::Add(std::string_view text) {
  if (pending_.size() + text.size() < kPieceBytes) {
    pending_ += text;
    return;
  }
  // A large piece goes out as it is, not copied.
  WriteOut(pending_);
  pending_.clear();
  WriteOut(text);
}

void FileOutput::WriteOut(std::string_view text) {
  errno = 0;
  if (error_ == 0 && !text.empty() &&
      std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    // EIO stands in where errno was not set, as 0 would mean no error.
    error_ = errno != 0 ? errno : EIO;
  }
}

std::string FileOutput::Close() {
  WriteOut(pending_);
  pending_.clear();
  errno = 0;
  if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  // Closes the file even after an error, but keeps the first one.
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  if (error_ == 0) return {};
  return std::string("cannot write the output: ") + std::strerror(error_);
}
