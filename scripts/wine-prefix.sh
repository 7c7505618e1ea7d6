# The one description of the Wine that runs Akkharin.exe, sourced by scripts/run (a prefix kept
# between runs, on your display) and scripts/with-wine (a throw-away prefix on a display of its
# own):
#   . scripts/wine-prefix.sh
#   prepare_wine_prefix        # makes or completes the prefix in $WINEPREFIX
# shellcheck shell=bash

export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts

prepare_wine_prefix() {
    : "${WINEPREFIX:?prepare_wine_prefix needs WINEPREFIX}"
    export WINEPREFIX
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1
        wineserver --wait 2>/dev/null || true
    fi
    # Wine keeps its own fonts ("MS Sans Serif", which the dialogs are laid out for, among them)
    # outside the prefix, and this build does not find them there; without them every dialog font
    # falls back to a wider one and the texts overflow.
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
}
