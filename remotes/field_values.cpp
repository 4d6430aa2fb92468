/*
 * Holds a frame's named fields in a flat list searched from the front. Set replaces a field and
 * marks it wholly known; Merge fills one in piece by piece.
 */
#include "remotes/coding_rows.h"

namespace remotes {

FieldValues::Entry* FieldValues::Find(std::string_view name) {
  for (Entry& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

const FieldValues::Entry* FieldValues::Find(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

uint64_t FieldValues::Get(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->value : 0;
}

bool FieldValues::Has(std::string_view name) const { return Find(name) != nullptr; }

void FieldValues::Set(std::string_view name, uint64_t value) {
  if (Entry* e = Find(name)) {
    *e = Entry{name, value, ~uint64_t{0}};
  } else {
    entries_.push_back(Entry{name, value, ~uint64_t{0}});
  }
}

// A new entry knows no bits, so it cannot conflict; 0x5 under mask 0xF then refuses 0x4 under the
// same mask, leaving the entry unchanged.
bool FieldValues::Merge(std::string_view name, uint64_t bits, uint64_t mask) {
  Entry* e = Find(name);
  if (!e) {
    entries_.push_back(Entry{name, 0, 0});
    e = &entries_.back();
  }
  if (((e->value ^ bits) & mask & e->known) != 0) return false;
  e->value = (e->value & ~mask) | (bits & mask);
  e->known |= mask;
  return true;
}

}  // namespace remotes
