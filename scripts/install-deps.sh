#!/usr/bin/env bash
# Installs, from Debian's archive, every package that the builds, the tests
# and the benchmarks need, when any is missing. Needs root (or sudo).
set -euo pipefail
# wine32:i386 runs the 32-bit build (windows-x86 preset) in the same 64-bit
# prefix; it needs Debian's i386 architecture.
packages=(
  cmake make g++ googletest libboost1.81-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386 fonts-wine xvfb xauth fonts-wqy-microhei
  clang-14 libclang-rt-14-dev valgrind
  python3 time
)
missing=()
for package in "${packages[@]}"; do
  # A name with its architecture (wine32:i386) is asked for as it stands.
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
