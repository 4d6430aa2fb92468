# Without a display and without a terminal, both programs say so and end
# instead of waiting at a prompt that nobody can see.
set -euo pipefail
build_dir="$1"
for program in irdump irdump-fixtol; do
  status=0
  output="$(env -i PATH=/usr/bin:/bin HOME=/tmp timeout 10 setsid "$build_dir/$program" </dev/null 2>&1)" || status=$?
  if [ "$status" -ne 1 ] || ! grep -q "^$program: no display for a window and no terminal" <<<"$output"; then
    echo "$program: exit status $status, output: $output"
    exit 1
  fi
done
