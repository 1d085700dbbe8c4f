# The Wine settings of this tree, in one place: sourced by scripts/test.sh,
# scripts/wine-prefix.sh and cmake/wine-run, so that every one of them works
# on the same prefix. TAVRIN_WINEPREFIX chooses another prefix for all three.
tavrin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${TAVRIN_WINEPREFIX:-$tavrin_root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or Gecko installer prompts when a prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The prefix is remade whenever the script that makes it changes: the marker
# holds that script's checksum.
tavrin_prefix_marker="$WINEPREFIX/.tavrin-prefix-setup"
tavrin_prefix_setup_sum=$(sha256sum "$tavrin_root/scripts/wine-prefix.sh" | cut -d' ' -f1)
