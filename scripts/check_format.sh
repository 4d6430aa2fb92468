#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as its .clang-format
# says; lists the files that are not, with the command that formats them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -path './build*' -o -path ./.git \) -prune -o \
                         -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# Several files to a clang-format, on every core; each prints the names of
# its files that differ.
unformatted="$(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" sh -c '
  for file in "$@"; do
    [ ! -f "$file" ] || clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || echo "  $file"
  done' sh)"
if [ -n "$unformatted" ]; then
  echo "These files differ from .clang-format; format them with clang-format -i:"
  echo "$unformatted"
  exit 1
fi
