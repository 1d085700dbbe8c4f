#!/usr/bin/env bash
# Builds every build and runs every test: natively, natively under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded run of each fuzz
# target, then the 64-bit and the 32-bit Windows builds under Wine, whose
# window tests run on a display of their own (Xvfb); last, the release
# package is built twice in different folders and compared. Installs what is
# missing first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh

source scripts/wine-env.sh
trap tavrin_stop_wineserver EXIT

status=0
for preset in native native-sanitize fuzz windows windows-x86; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset tests"
  if [ "$preset" = windows ] || [ "$preset" = windows-x86 ]; then
    tavrin_on_own_display ctest --preset "$preset" || status=1
  else
    ctest --preset "$preset" || status=1
  fi
done
echo "== release package, built twice and compared"
scripts/check-package.sh || status=1
exit $status
