#!/usr/bin/env bash
# The long random-input run of Tavrin.exe under Wine: builds the windows
# preset's monkey_run and Tavrin.exe if needed, then drives the window with
# 20,000 random events on a display of its own (Xvfb). Other arguments are
# passed on, e.g.:
#   scripts/monkey.sh --seed 42            # repeat a run
#   scripts/monkey.sh --events 5000
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows --target monkey_run Tavrin >/dev/null
source scripts/wine-env.sh
events=(--events 20000)
for argument in "$@"; do
  [ "$argument" = --events ] && events=()
done
tavrin_on_own_display cmake/wine-run build/windows/tests/gui/monkey_run.exe "${events[@]}" \
  --headers 'Z:\usr\share\mingw-w64\include' "$@"
