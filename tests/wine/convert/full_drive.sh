#!/usr/bin/env bash
# Gives the Wine prefix a tiny drive that fills up at once, for the test of a write failure:
#   full_drive.sh mount LETTER SIZE    e.g. full_drive.sh mount t 16k
#   full_drive.sh unmount LETTER
# Mounting needs root; without it the drive is simply not made and the test skips itself, so
# neither step ever fails the run.
set -u

action=${1:?mount or unmount}
letter=${2:?drive letter}
if [ -z "${WINEPREFIX:-}" ]; then
    echo "full_drive.sh: no WINEPREFIX; run the tests under scripts/with-wine" >&2
    exit 0
fi
link="$WINEPREFIX/dosdevices/$letter:"
folder="$WINEPREFIX/full-drive-$letter"

case "$action" in
mount)
    size=${3:?size}
    if [ -e "$link" ] || [ -L "$link" ]; then
        echo "full_drive.sh: drive $letter: is taken already; not replacing it" >&2
        exit 0
    fi
    mkdir -p "$folder"
    if ! mount -t tmpfs -o "size=$size,mode=0777" tmpfs "$folder" 2>/dev/null; then
        echo "full_drive.sh: cannot mount a tmpfs (not root?); the full-drive test will skip" >&2
        rmdir "$folder"
        exit 0
    fi
    ln -s "$folder" "$link"
    echo "full_drive.sh: drive $letter: is a tmpfs of $size at $folder"
    ;;
unmount)
    if [ -L "$link" ] && [ "$(readlink "$link")" = "$folder" ]; then
        rm -f "$link"
    fi
    if mountpoint -q "$folder" 2>/dev/null; then
        umount "$folder"
    fi
    [ -d "$folder" ] && rmdir "$folder"
    exit 0
    ;;
*)
    echo "full_drive.sh: unknown action $action" >&2
    exit 2
    ;;
esac
