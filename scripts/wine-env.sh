# The Wine settings of this tree, in one place: sourced by cmake/wine-run and
# by every script that runs Wine, so that every one of them works on the same
# prefix; TAVRIN_WINEPREFIX chooses another prefix for all of them. Also the
# one way of running a command on a display of its own
# (tavrin_on_own_display, below).
tavrin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${TAVRIN_WINEPREFIX:-$tavrin_root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or Gecko installer prompts when a prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The prefix is remade whenever the script that makes it changes: the marker
# holds that script's checksum.
tavrin_prefix_marker="$WINEPREFIX/.tavrin-prefix-setup"
tavrin_prefix_setup_sum=$(sha256sum "$tavrin_root/scripts/wine-prefix.sh" | cut -d' ' -f1)

# Stops this prefix's wineserver, if one runs.
tavrin_stop_wineserver() {
  wineserver -k 2>/dev/null || true
}

# Runs a command on a virtual display of its own (Xvfb, 1280x1024 in 24-bit
# colour, no TCP), and returns its exit status. A wineserver left from
# another display would put the windows there, so this prefix's wineserver is
# stopped before, and again after, so that none is left on a display that
# is gone.
tavrin_on_own_display() {
  tavrin_stop_wineserver
  local status=0
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@" || status=$?
  tavrin_stop_wineserver
  return $status
}
