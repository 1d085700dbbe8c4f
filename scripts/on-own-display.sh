#!/usr/bin/env bash
# Runs a command under this tree's Wine settings on a virtual display of its
# own (tavrin_on_own_display in wine-env.sh), for callers that are not bash
# scripts and by hand:
#   scripts/on-own-display.sh ctest --preset windows-x86
#   scripts/on-own-display.sh cmake/wine-run build/windows/bench/window_bench.exe FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
tavrin_on_own_display "$@"
