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
# Wine draws the caption's buttons (close, minimize, ...) with the glyphs of
# its Marlett font. Debian's fonts-wine ships marlett.ttf, but this Wine does
# not look in that folder (it asks for a relative "usr\share\wine\..\fonts"
# and finds nothing), so without a copy in the prefix the caption falls back
# to a Latin font and shows the letter "r" where the close button's X belongs.
# Wine reads every font in the prefix's own Fonts folder.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
wineserver --wait
echo "$tavrin_prefix_setup_sum" > "$tavrin_prefix_marker"
