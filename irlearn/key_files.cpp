/*
 * Turns the presses of all keys into the remote's files. SaveRemote learns the keys afresh,
 * converts the result with KeysRemoteOf and checks it; only a remote that fits goes on to
 * RemoteTexts, which makes every text in memory before WriteWhole puts them on disk one by one.
 * The key files are made from the learned remote, while the Flipper and LIRC files carry the
 * durations of each key's first press.
 */
#include "irlearn/key_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "export/file_replacement.h"
#include "formats/capture_format.h"
#include "formats/capture_writer.h"
#include "formats/format_files.h"
#include "irlearn/interrupts_held.h"
#include "keys/keys_files.h"

namespace irlearn {

namespace {

// IRDUMP_VERSION has to be a string literal, since it is joined to the text before it at compile
// time.
constexpr std::string_view kWriter = "irlearn " IRDUMP_VERSION;
// The board measures no carrier; this is the common one.
constexpr uint32_t kCarrierHz = 38'000;

keys::LearnedKey KeysKeyOf(const LearnedKey& key) {
  keys::LearnedKey out;
  out.name = key.name;
  out.frame = key.frame;
  out.alternate = key.toggled_frame;
  for (const size_t position : key.toggles) out.ignored.push_back(static_cast<uint8_t>(position));
  out.repeat = key.repeat;
  return out;
}

// Why the file could not be written whole; empty when it was.
std::string WriteWhole(const std::filesystem::path& path, std::string_view text) {
  exports::FileReplacement file(path.string());
  // The replacement's own account of a failure comes first; errno is used only when it gives none.
  const auto why = [&file](const std::string& what) {
    return what + ": " + (file.failure().empty() ? std::strerror(errno) : file.failure());
  };
  if (file.stream() == nullptr) return why("cannot create " + path.string());
  std::fwrite(text.data(), 1, text.size(), file.stream());
  if (!file.Commit()) return why("cannot write " + path.string());
  return {};
}

// What each key sends, as the remote's files keep it: the first press's
// frame, and its repeat frame after the pause between them.
std::vector<std::vector<uint16_t>> SentCounts(const std::vector<KeyPresses>& keys) {
  std::vector<std::vector<uint16_t>> sent;
  for (const KeyPresses& key : keys) {
    if (key.presses.empty() || key.presses.front().frame.empty()) continue;
    const Press& press = key.presses.front();
    // The pause stands between the two frames as one more duration: a frame of 67, the gap and a
    // repeat frame of 3 make 71 counts. Without a repeat frame the gap is left out.
    std::vector<uint16_t> counts = press.frame;
    if (!press.repeat.empty()) {
      counts.push_back(press.gap);
      counts.insert(counts.end(), press.repeat.begin(), press.repeat.end());
    }
    sent.push_back(std::move(counts));
  }
  return sent;
}

struct FileText {
  std::string name;
  std::string text;
  std::string error;  // why the format cannot hold the remote; empty when it can
};

// The four files of the remote.
std::vector<FileText> RemoteTexts(const std::vector<KeyPresses>& keys, const LearnedRemote& learned,
                                  const keys::LearnedRemote& remote, const RemoteFiles& files) {
  const std::vector<std::vector<uint16_t>> sent = SentCounts(keys);
  std::vector<formats::Transmission> signals(sent.size());
  // The counts come from the presses, the name and coding from the learned keys, so both lists
  // must hold the same keys in the same order.
  for (size_t i = 0; i < sent.size(); ++i) {
    signals[i].counts = sent[i];
    signals[i].coding = learned.keys[i].recognition.protocol;
    signals[i].name = learned.keys[i].name;
  }
  // This writer can refuse the signals; its error travels with the text, and SaveRemote then
  // leaves that file unwritten.
  const formats::WriteResult flipper =
      formats::WriteCapture(signals, kCarrierHz, formats::CaptureFormat::kFlipper);
  return {{std::string(keys::kIncludeFileName), keys::KeysIncludeText(remote, kWriter), {}},
          {std::string(keys::kHeaderFileName), keys::KeysHeaderText(remote, kWriter), {}},
          {files.name + ".ir", flipper.text, flipper.error},
          {files.name + ".lircd.conf", formats::WriteLirc(signals, kCarrierHz, files.name), {}}};
}

}  // namespace

keys::LearnedRemote KeysRemoteOf(const LearnedRemote& remote) {
  keys::LearnedRemote out;
  std::vector<uint16_t> lengths;
  for (const Token& token : remote.tokens) lengths.push_back(token.length);
  out.tokens = keys::ReachingRanges(lengths);
  for (const LearnedKey& key : remote.keys) out.keys.push_back(KeysKeyOf(key));
  out.repeat_gap = remote.repeat_gap;
  out.mark_stretch = remote.mark_stretch;
  return out;
}

SaveResult SaveRemote(const std::vector<KeyPresses>& keys, std::optional<int32_t> tolerance,
                      const RemoteFiles& files) {
  const LearnedRemote learned = LearnTellingApart(keys, tolerance);
  const keys::LearnedRemote remote = KeysRemoteOf(learned);
  SaveResult result;
  result.unfit = keys::RemoteError(remote);
  // Leaves before any file is touched, so the files of the last remote that fitted stay as they
  // are.
  if (!result.unfit.empty()) return result;
  const std::vector<FileText> texts = RemoteTexts(keys, learned, remote, files);
  // Made after the texts are ready, so that interrupts wait only while files are written; it lasts
  // until the function returns.
  const InterruptsHeld all_or_none;
  for (const FileText& file : texts) {
    const std::string failure =
        file.error.empty() ? WriteWhole(std::filesystem::path(files.folder) / file.name, file.text)
                           : "cannot write " + file.name + ": " + file.error;
    // One failure does not stop the other files, and the first one is reported. It is kept apart
    // from `unfit`, so the dialogue still keeps the key.
    if (!failure.empty() && result.failure.empty()) result.failure = failure;
  }
  return result;
}

}  // namespace irlearn
