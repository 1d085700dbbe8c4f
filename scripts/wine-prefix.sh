#!/usr/bin/env bash
# Makes the build's own Wine prefix: a fresh 64-bit prefix with a virtual
# desktop, so that windows get frames and focus without a window manager.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
export WINEARCH=win64
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot --init
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
# Chinese text in the user-interface fonts: Windows links its Latin fonts to
# a Chinese one; here the Chinese font is WenQuanYi Micro Hei.
for face in Tahoma 'Microsoft Sans Serif' 'MS Sans Serif' 'Segoe UI'; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
done
wineserver --wait
echo "$tavrin_prefix_setup_sum" > "$tavrin_prefix_marker"
