#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian package into a clean Debian 12 root and uses the
# installed program there as an ordinary user would: it starts, shows its
# window, and 「ペイントの起動」 hands the picture to a paint program.
#   test-in-chroot.sh <package.deb> [screenshot-dir]
# Needs root and Debian's mirror. The clean root is made once with
# debootstrap into build/chroot-bookworm (ORVANE_CHROOT names another).
set -eu
deb=$(realpath "$1")
shots=$(realpath "${2:-.}")
here=$(cd "$(dirname "$0")/.." && pwd)
root=$(realpath -m "${ORVANE_CHROOT:-$here/build/chroot-bookworm}")
display=:${ORVANE_CHROOT_DISPLAY:-87}
user=mapper
fail() { echo "test-in-chroot: $*" >&2; exit 1; }

sh "$here/scripts/setup-debian.sh" chroot
if [ ! -x "$root/usr/bin/apt-get" ]; then
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# Every process whose root is the clean root: the program and what it started.
kill_inside() {
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
    done
    return 0
}
cleanup() {
    kill_inside
    kill "$xvfb" 2>/dev/null || true
    umount "$root/tmp/.X11-unix" 2>/dev/null || true
    umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
export DISPLAY="$display"

mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mkdir -p "$root/tmp/.X11-unix"
mountpoint -q "$root/tmp/.X11-unix" || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/orvane.deb"

# The package with its dependencies only; mtPaint is one of the paint
# programs it recommends.
chroot "$root" sh -c "
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends /tmp/orvane.deb mtpaint >/dev/null
    id $user >/dev/null 2>&1 || useradd -m $user
    rm -rf /home/$user/.cache/Orvane"

chroot --userspec=$user:$user "$root" env -i HOME=/home/$user USER=$user PATH=/usr/bin:/bin \
    DISPLAY="$display" orvane >"$shots/orvane-chroot.log" 2>&1 &

# The splash shows first; the main window follows after two seconds.
timeout 20 xdotool search --sync --onlyvisible --name '^Orvane$' >/dev/null ||
    fail "the installed program showed no window"
sleep 4
window=$(xdotool search --onlyvisible --name '^Orvane$' | tail -1)
import -window root "$shots/orvane-installed.png"

# Button positions inside the window: the paint button is the last one.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 232)) $((Y + 35)) click 1
timeout 20 xdotool search --sync --onlyvisible --name 'orvane\.bmp' >/dev/null ||
    fail "no paint program opened the hand-off picture"
[ -s "$root/home/$user/.cache/Orvane/orvane.bmp" ] ||
    fail "the hand-off picture is not in the user's cache folder"
[ ! -e "$root/usr/libexec/orvane/orvane.bmp" ] || fail "the program wrote into its own folder"
sleep 1
import -window root "$shots/orvane-installed-paint.png"
echo "test-in-chroot: installed, started and handed off; screenshots in $shots"
