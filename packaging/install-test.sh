#!/usr/bin/env bash
# Builds the Debian package and tests it installed: unpacked into a scratch root (dpkg -x), the installed
# velloc-cli prints its help, recognises a small page and writes a searchable PDF, the installed velloc
# opens its window under a virtual X server, the desktop entry and the AppStream metainfo validate, and
# nothing is written into the program folder (settings go to the user's folder). As root with CI=true (or
# --system) the package is also installed for real with apt-get, used from /usr/bin, started as its desktop
# entry says (VELLOC_INSTALL_SCREENSHOT=FILE keeps a screenshot of its window) and removed again.
# Usage: packaging/install-test.sh [BUILD_DIR] [--system]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
system=0
[ "${2:-}" = --system ] && system=1
[ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && system=1
page="$here/../tests/data/pdf/en.png"
work="$(mktemp -d)"
velloc_pid=""
cleanup() {
    [ -n "$velloc_pid" ] && kill "$velloc_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install-test: FAILED: $*" >&2; exit 1; }
step() { echo "install-test: $*"; }

# Pipes end in a grep that reads all its input (no -q): under pipefail, a grep that stops at the first
# match would fail the step by the writer's SIGPIPE.
step "building the package"
rm -f "$build"/velloc_*.deb
cmake --build "$build" --target package >"$work/package.log" 2>&1 || { tail -30 "$work/package.log"; fail "cpack"; }
deb=$(ls "$build"/velloc_*_amd64.deb)
step "$(basename "$deb"): $(du -h "$deb" | cut -f1)"
dpkg-deb -f "$deb" Depends | grep "libqt6widgets6" >/dev/null || fail "no library dependencies (shlibdeps)"
dpkg-deb -f "$deb" Depends | grep "tesseract-ocr-jpn" >/dev/null || fail "no trained-data dependencies"

root="$work/root"
dpkg -x "$deb" "$root"
for f in opt/velloc/velloc opt/velloc/velloc-cli opt/velloc/libvelloc_kv.so opt/velloc/config/config.cfg \
         opt/velloc/config/read-only opt/velloc/ocr/data/eng.traineddata opt/velloc/ocr/data/pdf.ttf \
         usr/bin/velloc usr/bin/velloc-cli usr/share/applications/org.velloc.Velloc.desktop \
         usr/share/metainfo/org.velloc.Velloc.metainfo.xml usr/share/man/man1/velloc-cli.1.gz \
         usr/share/icons/hicolor/48x48/apps/org.velloc.Velloc.png \
         usr/share/icons/hicolor/scalable/apps/org.velloc.Velloc.svg; do
    [ -e "$root/$f" ] || [ -L "$root/$f" ] || fail "missing /$f"
done
desktop-file-validate "$root/usr/share/applications/org.velloc.Velloc.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.velloc.Velloc.metainfo.xml" >"$work/as.log" ||
    { cat "$work/as.log"; fail "AppStream metainfo"; }
man -l "$root/usr/share/man/man1/velloc-cli.1.gz" >/dev/null 2>&1 || zcat "$root/usr/share/man/man1/velloc-cli.1.gz" |
    grep '^.TH VELLOC-CLI' >/dev/null || fail "man page"

# The installed programs, run from the scratch root as a user with an empty home folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen VELLOC_UNATTENDED=1
mkdir -p "$HOME"
prog="$root/opt/velloc"
listing() { (cd "$prog" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)
"$prog/velloc-cli" --help | grep "pdf" >/dev/null || fail "velloc-cli --help"
"$prog/velloc-cli" ocr --lang en "$page" >"$work/ocr.txt" || fail "velloc-cli ocr"
grep -q "Searchable pages" "$work/ocr.txt" || fail "ocr text: $(cat "$work/ocr.txt")"
"$prog/velloc-cli" pdf --ocr -o "$work/page.pdf" "$page" >/dev/null || fail "velloc-cli pdf --ocr"
pdftotext "$work/page.pdf" - | grep "Searchable pages" >/dev/null || fail "searchable PDF text"
[ -f "$XDG_CONFIG_HOME/velloc/config.cfg" ] || fail "no settings in the user's configuration folder"
step "velloc-cli: help, ocr and a searchable PDF; settings in \$XDG_CONFIG_HOME/velloc"

unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1/velloc" & pid=$!
    for i in $(seq 1 60); do
        if xwininfo -root -tree | grep -i "velloc" >/dev/null; then kill $pid; wait $pid 2>/dev/null; exit 0; fi
        kill -0 $pid 2>/dev/null || exit 2
        sleep 0.5
    done
    kill $pid; exit 1' _ "$prog" || fail "velloc did not open its window"
step "velloc: opened its window"
[ "$(listing)" = "$before" ] || fail "something was written into the program folder"

if [ "$system" -eq 1 ]; then
    step "installing for real: apt-get install $(basename "$deb")"
    apt-get install -y --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; fail "apt-get install"; }
    velloc-cli --help >/dev/null || fail "/usr/bin/velloc-cli --help"
    velloc-cli ocr "$page" | grep "Searchable pages" >/dev/null || fail "/usr/bin/velloc-cli ocr"
    # The program as the desktop starts it: the entry's Exec line (without its file field code).
    exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.velloc.Velloc.desktop | sed 's/ %[fFuU]//')
    xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        $1 & pid=$!
        for i in $(seq 1 60); do
            if xwininfo -root -tree | grep -i "velloc" >/dev/null; then
                [ -n "$2" ] && import -window root "$2" 2>/dev/null
                kill $pid; wait $pid 2>/dev/null; exit 0
            fi
            kill -0 $pid 2>/dev/null || exit 2
            sleep 0.5
        done
        kill $pid; exit 1' _ "$exec_line" "${VELLOC_INSTALL_SCREENSHOT:-}" || fail "the desktop entry's $exec_line opened no window"
    dpkg -r velloc >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg -r"; }
    [ ! -e /opt/velloc/velloc-cli ] && [ ! -e /usr/bin/velloc-cli ] || fail "files left after removal"
    step "installed, used from /usr/bin and removed"
fi
echo "install-test: OK"
