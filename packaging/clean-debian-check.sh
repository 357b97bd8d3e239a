#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 system and uses it there. debootstrap lays out a minimal
# bookworm root (nothing but the required packages and apt); inside it `apt install ./velloc_*.deb` has to
# fetch every dependency by itself. Then, as an ordinary user with an empty home folder and as root: the
# installed velloc-cli prints its help, recognises a small page and writes a searchable PDF; the program
# is started from its desktop entry's Exec line under a virtual X server and a screenshot of its window is
# kept; the settings must land in the user's configuration folder and the program folder must stay as
# installed. The X server and the screenshot tool are installed only after those checks, so they cannot
# supply anything the package forgot to declare. Finally the package is removed.
#
# Root only. It downloads a system (about 400 MB with the package's dependencies), so neither ctest nor CI
# runs it. Everything is unmounted afterwards; the root is deleted unless --keep is given.
# Usage: packaging/clean-debian-check.sh [--build DIR] [--root DIR] [--out DIR] [--mirror URL] [--keep]
#   --build   build folder holding velloc_*_amd64.deb (built with the package target when missing)
#   --root    where the clean system goes (default /var/tmp/velloc-bookworm; must not exist yet)
#   --out     where the logs and the screenshot go (default ./clean-debian-check)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/../build"
root=/var/tmp/velloc-bookworm
out="$PWD/clean-debian-check"
mirror=http://deb.debian.org/debian
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --root) root="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --mirror) mirror="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "usage: $0 [--build DIR] [--root DIR] [--out DIR] [--mirror URL] [--keep]" >&2; exit 2 ;;
    esac
done
fail() { echo "clean-debian-check: FAILED: $*" >&2; exit 1; }
step() { echo "clean-debian-check: $*"; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || fail "debootstrap is missing (apt-get install debootstrap)"
[ -e "$root" ] && fail "$root exists: give a new folder with --root"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
build="$(cd "$build" && pwd)"

deb=$(ls "$build"/velloc_*_amd64.deb 2>/dev/null | head -1 || true)
if [ -z "$deb" ]; then
    step "building the package in $build"
    cmake --build "$build" --target package >"$out/package.log" 2>&1 || { tail -30 "$out/package.log"; fail "cpack"; }
    deb=$(ls "$build"/velloc_*_amd64.deb | head -1)
fi
step "package: $deb"

# Mounted file systems, unmounted in reverse order on every way out; the root is removed only when
# nothing is mounted below it any more.
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[$i]}" || umount -l "${mounted[$i]}" || true; done
    if grep -q " $root/" /proc/mounts; then
        echo "clean-debian-check: still mounted below $root, not removing it:" >&2
        grep " $root/" /proc/mounts >&2
    elif [ "$keep" -eq 0 ]; then
        rm -rf "$root"
    fi
}
trap cleanup EXIT
bind() {
    mkdir -p "$root$1"
    case "$1" in
        /proc) mount -t proc proc "$root/proc" ;;
        /sys) mount -t sysfs sysfs "$root/sys" ;;
        *) mount --bind "$1" "$root$1" ;;
    esac
    mounted+=("$root$1")
}

step "debootstrap: a minimal bookworm in $root from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -20 "$out/debootstrap.log"; fail "debootstrap"; }
bind /proc
bind /sys
bind /dev
bind /dev/pts
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" # no services start inside the chroot
chmod +x "$root/usr/sbin/policy-rc.d"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() { chroot --userspec="$tester" "$root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=/home/tester "$@"; }

step "apt install ./$(basename "$deb") in the clean system"
cp "$deb" "$root/tmp/"
in_root apt-get update >"$out/apt-update.log" 2>&1 || { tail -20 "$out/apt-update.log"; fail "apt-get update"; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$out/packages-before.txt"
in_root apt-get install -y "/tmp/$(basename "$deb")" >"$out/apt-install.log" 2>&1 ||
    { tail -30 "$out/apt-install.log"; fail "apt install of the package"; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$out/packages-after.txt"
[ "$(in_root dpkg-query -W -f '${Status}' velloc)" = "install ok installed" ] || fail "velloc is not installed"
in_root apt-get check >/dev/null || fail "apt-get check: broken dependencies"
step "installed with $(comm -13 "$out/packages-before.txt" "$out/packages-after.txt" | wc -l) packages apt added"

# The program folder as installed: names, sizes, modes and times, compared after every use.
listing() { in_root find /opt/velloc -printf '%p %s %m %T@\n' | sort; }
before=$(listing)
writable=$(chroot "$root" find /opt/velloc -perm /022 ! -type l)
[ -z "$writable" ] || fail "writable by others in the program folder: $writable"

in_root useradd -m -s /bin/sh tester
tester="$(in_root id -u tester):$(in_root id -g tester)"
cp "$here/../tests/data/pdf/en.png" "$root/home/tester/page.png"
chroot "$root" chown tester:tester /home/tester/page.png
for who in tester root; do
    run=as_user
    home=/home/tester
    if [ "$who" = root ]; then run="in_root env HOME=/root"; home=/root; fi
    $run velloc-cli --help >"$out/help-$who.txt" 2>&1 || fail "velloc-cli --help as $who"
    grep "ocr" "$out/help-$who.txt" >/dev/null || fail "velloc-cli --help as $who: $(cat "$out/help-$who.txt")"
    $run velloc-cli ocr --lang en /home/tester/page.png >"$out/ocr-$who.txt" 2>&1 || fail "velloc-cli ocr as $who"
    grep "Searchable pages" "$out/ocr-$who.txt" >/dev/null || fail "ocr text as $who: $(cat "$out/ocr-$who.txt")"
    $run velloc-cli pdf --ocr -o "$home/page.pdf" /home/tester/page.png >"$out/pdf-$who.txt" 2>&1 ||
        fail "velloc-cli pdf --ocr as $who: $(cat "$out/pdf-$who.txt")"
    [ -s "$root$home/page.pdf" ] || fail "no PDF written as $who"
    [ -f "$root$home/.config/velloc/config.cfg" ] || fail "no settings in $home/.config/velloc as $who"
    [ "$(listing)" = "$before" ] || fail "velloc-cli run as $who changed the program folder"
    step "velloc-cli as $who: help, ocr and pdf --ocr; settings in $home/.config/velloc; program folder as installed"
done
pdftotext "$root/home/tester/page.pdf" - 2>/dev/null | grep "Searchable pages" >/dev/null ||
    ! command -v pdftotext >/dev/null || fail "the searchable PDF has no text"

# Only now the test tools: a virtual X server, xwininfo and a screenshot tool.
in_root apt-get install -y --no-install-recommends xvfb xauth x11-utils scrot >"$out/apt-x.log" 2>&1 ||
    { tail -20 "$out/apt-x.log"; fail "installing the X test tools"; }
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.velloc.Velloc.desktop" | sed 's/ %[fFuU]//')
[ -n "$exec_line" ] || fail "no Exec line in the desktop entry"
rm -rf "$root/home/tester/.config"
cat >"$root/tmp/start-from-desktop-entry.sh" <<'EOF'
#!/bin/sh
# Starts the desktop entry's command, waits for its window, keeps a screenshot, closes it.
$1 >/tmp/velloc-window.log 2>&1 &
pid=$!
i=0
while [ $i -lt 120 ]; do
    if xwininfo -root -tree | grep -i '"velloc' >/dev/null; then
        sleep 3
        scrot -o /tmp/velloc-window.png
        xwininfo -root -tree >/tmp/velloc-windows.txt
        kill $pid
        wait $pid
        exit 0
    fi
    kill -0 $pid 2>/dev/null || exit 2
    sleep 0.5
    i=$((i + 1))
done
kill $pid
exit 1
EOF
chmod +x "$root/tmp/start-from-desktop-entry.sh"
as_user xvfb-run -a -s "-screen 0 1280x800x24" /tmp/start-from-desktop-entry.sh "$exec_line" 2>"$out/xvfb-run.log" ||
    { cat "$out/xvfb-run.log" "$root/tmp/velloc-window.log" >&2; fail "the desktop entry's '$exec_line' opened no window"; }
cp "$root/tmp/velloc-window.png" "$out/window-from-desktop-entry.png"
cp "$root/tmp/velloc-windows.txt" "$root/tmp/velloc-window.log" "$out/"
[ -f "$root/home/tester/.config/velloc/config.cfg" ] || fail "the window kept no settings in ~/.config/velloc"
[ "$(listing)" = "$before" ] || fail "the window changed the program folder"
step "'$exec_line' (desktop entry) opened its window: $out/window-from-desktop-entry.png;" \
    "settings in /home/tester/.config/velloc; program folder as installed"

in_root apt-get remove -y velloc >"$out/apt-remove.log" 2>&1 || { tail -20 "$out/apt-remove.log"; fail "apt remove"; }
[ ! -e "$root/opt/velloc" ] && [ ! -e "$root/usr/bin/velloc" ] || fail "files left after apt remove"
step "removed again"
echo "clean-debian-check: OK"
