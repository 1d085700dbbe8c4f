#!/usr/bin/env bash
# Makes the release package: builds Tavrin.exe and tavrin-convert.exe of the
# windows-x86 and windows presets (Release) and writes, in dist/,
#   Tavrin-VERSION-windows-x86.zip, Tavrin-VERSION-windows-x64.zip, SHA256SUMS
# each zip holding the two programs, LICENSE and 使用说明.txt. VERSION is the
# CMake project's version. TAVRIN_DIST names another folder for the package.
# The same commit gives the same bytes in any folder (scripts/check-package.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/install-deps.sh
dist=${TAVRIN_DIST:-$root/dist}

version=""
declare -A built
for preset in windows-x86 windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target Tavrin tavrin-convert >/dev/null
  binary_dir=$root/build/$preset
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$binary_dir/CMakeCache.txt")
  architecture=$(sed -n 's/^TAVRIN_ARCHITECTURE:INTERNAL=//p' "$binary_dir/CMakeCache.txt")
  [ -n "$version" ] && [ -n "$architecture" ] || { echo "package.sh: no version in $binary_dir" >&2; exit 1; }
  built[$architecture]=$binary_dir
done

mkdir -p "$dist"
rm -f "$dist"/Tavrin-*-windows-*.zip "$dist/SHA256SUMS"
zips=()
for architecture in x86 x64; do
  binary_dir=${built[$architecture]}
  zip=Tavrin-$version-windows-$architecture.zip
  scripts/package-zip.py "$dist/$zip" \
    "Tavrin.exe=$binary_dir/ui/Tavrin.exe" \
    "tavrin-convert.exe=$binary_dir/cli/tavrin-convert.exe" \
    "LICENSE=$root/LICENSE" \
    "使用说明.txt=$root/resources/使用说明.txt"
  zips+=("$zip")
done
(cd "$dist" && sha256sum "${zips[@]}" > SHA256SUMS)
echo "Package in $dist:"
(cd "$dist" && ls -l "${zips[@]}" SHA256SUMS | awk '{print "  " $5 "  " $NF}')
