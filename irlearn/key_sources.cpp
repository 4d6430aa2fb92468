/*
 * Turns the texts of signal files into keys that hold one or two presses each, split into frames
 * by SplitPress. ReadKeyFiles takes the paths in order and hands each text, with the same
 * FileKeys, to AddKeysOfText, so a signal in a later file can be the second press of a key from an
 * earlier one. The presses with the other toggle state come last, because a computed press added
 * sooner would take the place of a received one. A note leaves the reading running, while an error
 * ends it.
 */
#include "irlearn/key_sources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "export/table_listing.h"
#include "formats/capped_file.h"
#include "formats/capture_reader.h"
#include "irlearn/dialogue.h"
#include "irlearn/toggle_press.h"

namespace irlearn {

namespace {

struct NamedCounts {
  std::string name;
  std::vector<uint16_t> counts;
};

// A name that stays one word in every file: what is not a letter, digit,
// or one of "_-+." becomes "_".
std::string OneWord(std::string_view name) {
  std::string word;
  for (const char c : name) {
    // The cast keeps a char with a negative value, as in UTF-8 text, out of isalnum, whose
    // behaviour is undefined for it.
    const bool kept =
        std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.';
    word += kept ? c : '_';
  }
  return word.empty() ? "_" : word;
}

std::vector<NamedCounts> SignalsOf(std::string_view text, const std::string& path,
                                   std::string& error) {
  const std::string stem = std::filesystem::path(path).stem().string();
  if (exports::IsTableFile(text)) {
    const exports::TableListing listing = exports::ReadTableListing(text, path);
    error = listing.error;
    return {{stem, exports::ReceivedCounts(listing)}};
  }
  const formats::ReadResult read = formats::ReadCapture(text, path, formats::CaptureFormat::kAuto);
  error = read.error;
  std::vector<NamedCounts> signals;
  for (const formats::Signal& signal : read.signals) {
    // Signals without a name all take the file's stem, so two of them in one file become two
    // presses of one key.
    signals.push_back({signal.name.empty() ? stem : signal.name, signal.counts});
  }
  return signals;
}

void AddSignal(const NamedCounts& signal, const std::string& path, FileKeys& keys) {
  const std::string name = OneWord(signal.name);
  if (name != signal.name) {
    keys.notes.push_back(path + ": the key '" + signal.name + "' is named " + name);
  }
  // The search uses the one-word name, so "Vol up" and "Vol_up" are two presses of the same key.
  const auto same = std::ranges::find(keys.keys, name, &KeyPresses::name);
  if (same != keys.keys.end()) {
    if (same->presses.size() < 2) {
      same->presses.push_back(SplitPress(signal.counts));
    } else {
      keys.notes.push_back(path + ": " + name + " comes a third time; only two presses are taken");
    }
    return;
  }
  if (const std::string problem = NameProblem(name, keys.keys); !problem.empty()) {
    keys.notes.push_back(path + ": left out " + name + ": " + problem);
    return;
  }
  keys.keys.push_back({name, {SplitPress(signal.counts)}});
}

}  // namespace

void AddKeysOfText(std::string_view text, const std::string& path, FileKeys& keys) {
  std::string error;
  const std::vector<NamedCounts> signals = SignalsOf(text, path, error);
  if (!error.empty()) {
    keys.error = error;
    return;
  }
  for (const NamedCounts& signal : signals) AddSignal(signal, path, keys);
}

void AddOtherToggles(std::vector<KeyPresses>& keys) {
  for (KeyPresses& key : keys) {
    // A second press that was received is kept, and a key without presses has no front() to work
    // from.
    if (key.presses.size() != 1) continue;
    if (std::optional<Press> other = OtherTogglePress(key.presses.front())) {
      key.presses.push_back(std::move(*other));
    }
  }
}

FileKeys ReadKeyFiles(const std::vector<std::string>& paths) {
  FileKeys keys;
  for (const std::string& path : paths) {
    const formats::FileText file = formats::ReadCappedFile(path);
    if (!file.error.empty()) {
      keys.error = file.error;
      break;
    }
    AddKeysOfText(file.text, path, keys);
    if (!keys.error.empty()) return keys;
  }
  AddOtherToggles(keys.keys);
  return keys;
}

}  // namespace irlearn
