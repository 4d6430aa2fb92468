#include "irlearn/key_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "export/file_replacement.h"
#include "keys/keys_files.h"

namespace irlearn {

namespace {

constexpr std::string_view kWriter = "irlearn " IRDUMP_VERSION;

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
  FileReplacement file(path.string());
  if (file.stream() == nullptr) {
    return "cannot create " + path.string() + ": " + std::strerror(errno);
  }
  std::fwrite(text.data(), 1, text.size(), file.stream());
  if (!file.Commit()) return "cannot write " + path.string() + ": " + std::strerror(errno);
  return {};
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

SaveResult SaveRemote(const std::vector<KeyPresses>& keys, int32_t tolerance,
                      const RemoteFiles& files) {
  const keys::LearnedRemote remote = KeysRemoteOf(Learn(keys, tolerance));
  SaveResult result;
  result.unfit = keys::RemoteError(remote);
  if (!result.unfit.empty()) return result;
  const std::filesystem::path folder(files.folder);
  for (const auto& [name, text] :
       {std::pair{keys::kIncludeFileName, keys::KeysIncludeText(remote, kWriter)},
        std::pair{keys::kHeaderFileName, keys::KeysHeaderText(remote, kWriter)}}) {
    const std::string failure = WriteWhole(folder / name, text);
    if (!failure.empty() && result.failure.empty()) result.failure = failure;
  }
  return result;
}

}  // namespace irlearn
