#!/usr/bin/env bash
# Installs or packages akkharin-convert from a native build folder and runs what a user would get.
#   install_test.sh installed BUILD_DIR SOURCE_DIR BINDIR MANDIR
#     cmake --install into a DESTDIR: exactly the program in BINDIR and its manual page in
#     MANDIR/man1; the program converts the sample as expected; man -l renders the page.
#   install_test.sh package BUILD_DIR SOURCE_DIR VERSION
#     cpack -G DEB: the package's files, owners and modes; its Depends name the package of every
#     library the program loads; the program taken out of it converts the sample.
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# check_sample PROGRAM: converts the sample with nothing of the caller's environment.
check_sample() {
    env -i "$1" "$source/samples/dhammapada.txt" "$work/converted.txt" ||
        fail "$1 exits with status $? on the sample"
    cmp "$work/converted.txt" "$source/samples/dhammapada.leedsbit.txt" ||
        fail "$1 does not convert the sample as samples/dhammapada.leedsbit.txt has it"
}

installed() {
    local bindir=$1 mandir=$2
    local root=$work/root
    DESTDIR=$root cmake --install "$build" >"$work/install.log" ||
        fail "cmake --install: $(cat "$work/install.log")"

    local program=$root$bindir/akkharin-convert page=$root$mandir/man1/akkharin-convert.1.gz
    diff <(cd "$root" && find . ! -type d | sort) \
        <(printf '%s\n' ".$bindir/akkharin-convert" ".$mandir/man1/akkharin-convert.1.gz") ||
        fail "cmake --install puts other files than the program and its manual page"
    [ -x "$program" ] || fail "the installed program is not executable"
    check_sample "$program"

    # The page renders without a warning and tells what --help and --version tell.
    env LC_ALL=C MANWIDTH=200 MANPAGER=cat man --warnings -l "$page" \
        >"$work/page.txt" 2>"$work/man.err" || fail "man -l: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
    local expected
    for expected in "akkharin-convert [--from SCHEME] [--to SCHEME] [OPTION]... INPUT OUTPUT" \
        "akkharin-convert [--from SCHEME] [--to SCHEME] [OPTION]... -d DIR INPUT..." \
        "akkharin-convert --list-fonts | --list-schemes | --help | --version" \
        "$("$program" --version)" \
        $("$program" --help | grep -o -- '--[a-z-]*' | sort -u); do
        grep -qF -- "$expected" "$work/page.txt" ||
            fail "the rendered page lacks '$expected':"$'\n'"$(cat "$work/page.txt")"
    done
    # Every usage line is in the synopsis, and every option of --help is laid out as an option:
    # alone on its line at the options' indent, or, shorter than that indent, before its text.
    local synopsis line tag
    synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' "$work/page.txt")
    while IFS= read -r line; do
        grep -qF -- "$line" <<<"$synopsis" ||
            fail "the synopsis lacks '$line':"$'\n'"$synopsis"
    done < <("$program" --help | sed -n '/^Usage:/,/^$/s/^[A-Za-z:]* *\(akkharin-convert .*\)/\1/p')
    while IFS= read -r tag; do
        grep -qxF -- "       $tag" "$work/page.txt" ||
            { [ ${#tag} -lt 7 ] && grep -q -- "^       $tag  *[^ ]" "$work/page.txt"; } ||
            fail "'$tag' is not laid out as an option:"$'\n'"$(cat "$work/page.txt")"
    done < <("$program" --help |
        sed -nE 's/^  (-[a-z-]+(, --[a-z-]+)?( [A-Z]+| [a-z]+\|[a-z]+)?)( .*)?$/\1/p')
}

package() {
    local version=$1
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
        fail "cpack: $(cat "$work/cpack.log")"
    local debs=("$work"/package/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack makes ${#debs[@]} packages"
    local deb=${debs[0]}

    diff <(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}') - <<'LIST' ||
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/akkharin-convert
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/akkharin-convert.1.gz
LIST
        fail "dpkg-deb -c lists other files than these"
    [ "$(dpkg-deb -f "$deb" Package)" = akkharin-convert ] || fail "the package's name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
    dpkg-deb -f "$deb" Description | grep -q 'every direction between the typed ASCII scheme' ||
        fail "the package's description does not say what it converts"
    [ "$(dpkg-deb -f "$deb" Suggests)" = "libreoffice-writer-nogui | libreoffice-writer" ] ||
        fail "the package does not suggest LibreOffice for the old formats"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "the package's architecture"

    local root=$work/root
    dpkg-deb -x "$deb" "$root"
    local program=$root/usr/bin/akkharin-convert
    # A clean system has the program's libraries only if the package asks for them.
    local depends library owner
    depends=$(dpkg-deb -f "$deb" Depends)
    # The libraries that the program names itself: the packages that hold them bring their own.
    local needed
    needed=$(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
    for library in $(ldd "$program" | awk '$2 == "=>" {print $1 "=" $3}'); do
        grep -qxF "${library%%=*}" <<<"$needed" || continue
        library=${library#*=}
        # Debian 12 lists a library under /lib or /usr/lib, and the loader finds it through either.
        owner=$(dpkg-query -S "$library" 2>/dev/null || dpkg-query -S "/usr$library" 2>/dev/null) ||
            fail "no Debian package holds $library, which the program loads"
        owner=${owner%%:*}
        tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$owner" ||
            fail "Depends ($depends) lacks $owner, which holds $library"
    done
    check_sample "$program"
}

mode=$1 build=$2 source=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case "$mode" in
    installed | package) "$mode" "$@" ;;
    *) fail "unknown mode $mode" ;;
esac
echo "PASS"
