#!/usr/bin/env bash
# Installs or packages akkharin-convert from a native build folder and runs what a user would get.
#   install_test.sh installed BUILD_DIR SOURCE_DIR BINDIR MANDIR [PYTHONDIR MODULE]
#     cmake --install into a DESTDIR: exactly the program in BINDIR, its manual page in
#     MANDIR/man1 and, when built, the Python module MODULE in PYTHONDIR; the program and the
#     module convert the sample as expected; man -l renders the page.
#   install_test.sh package BUILD_DIR SOURCE_DIR VERSION [MODULE]
#     cpack -G DEB: akkharin-convert and, when the module is built, python3-akkharin; each
#     package's files, owners and modes; their Depends name the package of every library that
#     the program and the module load; both taken out of them convert the sample.
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# check_sample PROGRAM: converts the sample with nothing of the caller's environment.
check_sample() {
    env -i "$1" --to leedsbit "$source/samples/dhammapada.txt" "$work/converted.txt" ||
        fail "$1 exits with status $? on the sample"
    cmp "$work/converted.txt" "$source/samples/dhammapada.leedsbit.txt" ||
        fail "$1 does not convert the sample as samples/dhammapada.leedsbit.txt has it"
}

# check_module DIR: Debian's Python, with nothing of the caller's environment but DIR on its path,
# imports the module from DIR and converts the sample with it as the program does.
check_module() {
    env -i PYTHONPATH="$1" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - \
        "$1" "$source/samples/dhammapada.txt" "$source/samples/dhammapada.leedsbit.txt" <<'PYTHON' ||
import os, sys
import akkharin
folder, sample, expected = sys.argv[1:]
assert os.path.dirname(akkharin.__file__) == os.path.join(folder, "akkharin"), akkharin.__file__
with open(sample, "rb") as f, open(expected, "rb") as g:
    assert akkharin.convert_text(f.read(), "ascii", "leedsbit").data == g.read(), "the sample"
PYTHON
        fail "the module in $1 does not import or does not convert the sample"
}

# check_completion PROGRAM FILE: bash completes the program's options and, after --to, the names
# of its schemes, from the program itself.
check_completion() {
    local completed
    completed=$(bash -c '. "$2"; COMP_WORDS=("$1" --to s); COMP_CWORD=2; _akkharin_convert
        printf "%s\n" "${COMPREPLY[@]}"' completion "$1" "$2") || fail "the completion fails"
    grep -qx sinhala <<<"$completed" && grep -qx skt-times <<<"$completed" ||
        fail "--to s<TAB> does not give sinhala and skt-times: $completed"
    completed=$(bash -c '. "$2"; COMP_WORDS=("$1" --line); COMP_CWORD=1; _akkharin_convert
        printf "%s\n" "${COMPREPLY[@]}"' completion "$1" "$2")
    [ "$completed" = --line-end ] || fail "--line<TAB> gives '$completed', not --line-end"
}

# check_lintian DEB: no error and no warning of Debian's own checker, where it is installed.
check_lintian() {
    command -v lintian >/dev/null || return 0
    local said
    said=$(lintian --tag-display-limit 0 "$1" 2>&1 | grep -E '^[EW]: ') || true
    [ -z "$said" ] || fail "lintian on $(basename "$1"):"$'\n'"$said"
}

# module_files DIR MODULE: the files of the package akkharin in DIR, MODULE its extension's path.
module_files() {
    printf '%s\n' "$1/akkharin/__init__.py" "$1/akkharin/__init__.pyi" "$1/akkharin/py.typed" "$1/$2"
}

# check_depends DEB FILE: the package's Depends name the package of every library that FILE names.
check_depends() {
    local deb=$1 file=$2 depends library owner needed
    depends=$(dpkg-deb -f "$deb" Depends)
    # The libraries that the file names itself: the packages that hold them bring their own.
    needed=$(objdump -p "$file" | awk '$1 == "NEEDED" {print $2}')
    for library in $(ldd "$file" | awk '$2 == "=>" {print $1 "=" $3}'); do
        grep -qxF "${library%%=*}" <<<"$needed" || continue
        library=${library#*=}
        # Debian 12 lists a library under /lib or /usr/lib, and the loader finds it through either.
        owner=$(dpkg-query -S "$library" 2>/dev/null || dpkg-query -S "/usr$library" 2>/dev/null) ||
            fail "no Debian package holds $library, which $file loads"
        owner=${owner%%:*}
        tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$owner" ||
            fail "Depends ($depends) lacks $owner, which holds $library"
    done
}

installed() {
    local bindir=$1 mandir=$2 pythondir=${3:-} module=${4:-}
    local root=$work/root
    DESTDIR=$root cmake --install "$build" >"$work/install.log" ||
        fail "cmake --install: $(cat "$work/install.log")"

    local program=$root$bindir/akkharin-convert page=$root$mandir/man1/akkharin-convert.1.gz
    local share=${mandir%/man}
    diff <(cd "$root" && find . ! -type d | sort) \
        <(printf '%s\n' ".$bindir/akkharin-convert" ".$mandir/man1/akkharin-convert.1.gz" \
            ".$share/bash-completion/completions/akkharin-convert" \
            ".$share/doc/akkharin-convert/copyright" ".$share/doc/akkharin-convert/changelog.gz" \
            ${module:+$(module_files ".$pythondir" "$module")} \
            ${module:+".$share/doc/python3-akkharin/copyright"} \
            ${module:+".$share/doc/python3-akkharin/changelog.gz"} | sort) ||
        fail "cmake --install puts other files than the program, its manual page, its completion, the module and their licence and changelog"
    [ -x "$program" ] || fail "the installed program is not executable"
    check_sample "$program"
    check_completion "$program" "$root$share/bash-completion/completions/akkharin-convert"
    if [ -n "$module" ]; then
        check_module "$root$pythondir"
    fi

    # whatis (man -k) finds the page by the scripts as by the fonts.
    lexgrog "$page" | grep -q 'Sinhala.*fonts' || fail "the page's NAME does not name the scripts"
    # The page renders without a warning and tells what --help and --version tell.
    env LC_ALL=C MANWIDTH=200 MANPAGER=cat man --warnings -l "$page" \
        >"$work/page.txt" 2>"$work/man.err" || fail "man -l: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
    local expected
    for expected in "akkharin-convert [OPTION]... [INPUT [OUTPUT]]" \
        "akkharin-convert [OPTION]... -d DIR INPUT..." \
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
        sed -nE 's/^  (-[a-z-]+(, --[a-z-]+)?( [A-Z]+| [a-z]+(\|[a-z]+)+)?)( .*)?$/\1/p')
}

package() {
    local version=$1 module=${2:-}
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
        fail "cpack: $(cat "$work/cpack.log")"
    local arch
    arch=$(dpkg --print-architecture)
    local deb=$work/package/akkharin-convert_${version}_$arch.deb
    local python_deb=$work/package/python3-akkharin_${version}_$arch.deb
    diff <(cd "$work/package" && ls -- *.deb) \
        <(printf '%s\n' "akkharin-convert_${version}_$arch.deb" \
            ${module:+"python3-akkharin_${version}_$arch.deb"}) ||
        fail "cpack makes other packages than these"

    diff <(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}') - <<'LIST' ||
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/akkharin-convert
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/bash-completion/
drwxr-xr-x root/root ./usr/share/bash-completion/completions/
-rw-r--r-- root/root ./usr/share/bash-completion/completions/akkharin-convert
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/akkharin-convert/
-rw-r--r-- root/root ./usr/share/doc/akkharin-convert/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/akkharin-convert/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/akkharin-convert.1.gz
LIST
        fail "dpkg-deb -c lists other files than these"
    [ "$(dpkg-deb -f "$deb" Package)" = akkharin-convert ] || fail "the package's name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version"
    dpkg-deb -f "$deb" Description | grep -q 'every direction between the typed ASCII' ||
        fail "the package's description does not say what it converts"
    dpkg-deb -f "$deb" Description | grep -q 'Sinhala' ||
        fail "the package's description does not name the scripts"
    [ "$(dpkg-deb -f "$deb" Suggests)" = "libreoffice-writer-nogui | libreoffice-writer" ] ||
        fail "the package does not suggest LibreOffice for the old formats"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package's architecture"
    check_lintian "$deb"

    local root=$work/root
    dpkg-deb -x "$deb" "$root"
    local program=$root/usr/bin/akkharin-convert
    # A clean system has the program's libraries only if the package asks for them.
    check_depends "$deb" "$program"
    check_sample "$program"
    [ -n "$module" ] || return 0

    # Where Debian's own Python modules are, which /usr/bin/python3 searches.
    diff <(dpkg-deb -c "$python_deb" | awk '{print $1, $2, $6}') - <<LIST ||
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/lib/
drwxr-xr-x root/root ./usr/lib/python3/
drwxr-xr-x root/root ./usr/lib/python3/dist-packages/
drwxr-xr-x root/root ./usr/lib/python3/dist-packages/akkharin/
$(module_files ./usr/lib/python3/dist-packages "$module" | sort | sed 's|^|-rw-r--r-- root/root |')
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/python3-akkharin/
-rw-r--r-- root/root ./usr/share/doc/python3-akkharin/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/python3-akkharin/copyright
LIST
        fail "dpkg-deb -c lists other files than these in python3-akkharin"
    [ "$(dpkg-deb -f "$python_deb" Package)" = python3-akkharin ] || fail "the module's package name"
    [ "$(dpkg-deb -f "$python_deb" Version)" = "$version" ] || fail "the module's package version"
    [ "$(dpkg-deb -f "$python_deb" Section)" = python ] || fail "the module's package section"
    [ "$(dpkg-deb -f "$python_deb" Architecture)" = "$arch" ] ||
        fail "the module's package architecture"
    [ -z "$(dpkg-deb -f "$python_deb" Suggests)" ] || fail "the module suggests LibreOffice"
    check_lintian "$python_deb"
    dpkg-deb -f "$python_deb" Depends | grep -qE '(^|, )python3 \(>= [0-9.]+~\), python3 \(<< ' ||
        fail "python3-akkharin does not depend on the Python it is built for"
    dpkg-deb -x "$python_deb" "$root"
    check_depends "$python_deb" "$root/usr/lib/python3/dist-packages/$module"
    check_module "$root/usr/lib/python3/dist-packages"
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
