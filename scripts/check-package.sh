#!/usr/bin/env bash
# Checks the release package: builds it twice, from this tree and from a copy
# of it in another folder (each with build folders of its own), and compares
# the two byte for byte; then looks into it (scripts/check-package-contents.py:
# the entries of each zip, the processor of each program, no folder of either
# build in the programs; package-zip.py has checked each zip as it wrote it).
# The package of this tree is left in build/package-check/a; the copy is
# removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
work=$root/build/package-check
rm -rf "$work"
mkdir -p "$work/copy"
# Both builds stamp the zips' entries with the same time: that of the commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$epoch
fi

# The tree as it stands, without its build products.
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/copy" -xf -

start=$(date +%s)
TAVRIN_DIST=$work/a scripts/package.sh >/dev/null
middle=$(date +%s)
TAVRIN_DIST=$work/b "$work/copy/scripts/package.sh" >/dev/null
end=$(date +%s)
echo "package built here in $((middle - start)) s, in a fresh copy in $((end - middle)) s"

status=0
if ! diff <(cd "$work/a" && ls) <(cd "$work/b" && ls) >/dev/null; then
  echo "check-package: the two builds made different files" >&2
  status=1
fi
for file in "$work"/a/*; do
  name=$(basename "$file")
  if cmp -s "$file" "$work/b/$name"; then
    echo "  same bytes: $name"
  else
    echo "check-package: $name differs between the two builds" >&2
    status=1
  fi
done

scripts/check-package-contents.py "$work/a" "$root" "$work/copy" || status=1
rm -rf "$work/copy"
[ $status -eq 0 ] && echo "check-package: both builds gave the same package"
exit $status
