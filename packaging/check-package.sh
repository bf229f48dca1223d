#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks what `cmake --install` and the Debian package put on a system:
# the files in their places, the desktop entry and metainfo against their
# validators, the installed program starting, and the package's contents,
# dependencies and lintian's verdict. The package is dpkg-buildpackage's,
# from debian/, as scripts/package.sh makes it.
#   check-package.sh <build-dir> <version> <app-id>
set -eu
build=$1 version=$2 id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
fail() { echo "check-package: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

# The program and its launcher share a folder; the command on PATH links there.
[ -x "$root/libexec/orvane/orvane" ] || fail "program missing"
[ -x "$root/libexec/orvane/Pbrush" ] || fail "paint launcher missing beside the program"
[ "$(readlink "$root/bin/orvane")" = "../libexec/orvane/orvane" ] || fail "bin/orvane is not a relative link to the program"
[ -x "$root/bin/orvane" ] || fail "bin/orvane does not resolve"

desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
for size in 16 22 24 32 48 64 128 256 512; do
    png=$root/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "icon ${size}x$size missing"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "icon ${size}x$size is not a $size-pixel PNG"
done
grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$id.svg" || fail "scalable icon missing"

desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx "Exec=orvane %f" "$desktop" || fail "desktop entry does not start orvane %f"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"
grep -q "^Name\[ja\]=" "$desktop" && grep -q "^Comment\[ja\]=" "$desktop" || fail "desktop entry has no Japanese name or comment"
grep -q "^Categories=Graphics;" "$desktop" || fail "desktop entry is not in Graphics"
appstreamcli validate --no-net --no-color "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "metainfo does not validate"; }
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo does not carry release $version"
grep -q "<screenshot type=\"default\">" "$metainfo" || fail "metainfo has no screenshot"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch the desktop entry"
# What AppStream clients ask of the installed metainfo: who opens an outline,
# who provides each command. AppStream reads only the system's folder, so it
# is shown the staging one in its place, in a mount namespace of its own.
provider() {
    unshare -rm sh -c 'mount --bind "$1" /usr/share/metainfo && shift &&
        appstreamcli what-provides --no-cache --cachepath "$0" "$@"' "$work/ascache" "$root/share/metainfo" "$@"
}
mkdir "$work/ascache"
if unshare -rm true 2>/dev/null; then
    for provided in "mediatype application/x-orvane-map" "bin orvane" "bin orvane-render"; do
        # shellcheck disable=SC2086
        provider $provided 2>&1 | grep -qx "Identifier: $id \[desktop-application\]" ||
            fail "AppStream finds no component providing $provided"
    done
else
    grep -q "<mediatype>application/x-orvane-map</mediatype>" "$metainfo" && grep -q "<binary>orvane-render</binary>" "$metainfo" ||
        fail "metainfo does not provide the media type and both commands"
    echo "check-package: no mount namespace here, AppStream's own lookup skipped" >&2
fi

# The outline files' MIME type: well-formed, accepted by shared-mime-info's
# own tool, and what a file manager then makes of a .map file; the desktop
# entry opens it. The staging database holds the system's own types too, so
# other programs' .map files can show that they keep the type they have
# without this package (a second database, without it, says which).
mimexml=$root/share/mime/packages/orvane.xml
[ -f "$mimexml" ] || fail "MIME package file missing"
xmllint --noout "$mimexml" || fail "MIME package file is not well-formed XML"
freedesktop=/usr/share/mime/packages/freedesktop.org.xml
mkdir -p "$work/xdg/mime/packages" "$work/plain/mime/packages" "$work/home"
cp "$mimexml" "$freedesktop" "$work/xdg/mime/packages/"
cp "$freedesktop" "$work/plain/mime/packages/"
for db in xdg plain; do
    XDG_DATA_HOME=$work/home XDG_DATA_DIRS=$work/$db update-mime-database "$work/$db/mime" >"$work/mime.log" 2>&1 ||
        { cat "$work/mime.log" >&2; fail "update-mime-database failed"; }
    [ ! -s "$work/mime.log" ] || { cat "$work/mime.log" >&2; fail "update-mime-database warns"; }
done
grep -qx "application/x-orvane-map text/plain" "$work/xdg/mime/subclasses" || fail "the MIME type is not a kind of text/plain"
grep -q 'xml:lang="ja"' "$work/xdg/mime/application/x-orvane-map.xml" || fail "the MIME type has no Japanese comment"
# gio's type of a file in the database $1, and what xdg-mime says under XFCE.
gio_type() {
    XDG_DATA_HOME=$work/home XDG_DATA_DIRS=$work/$1 gio info -a standard::content-type "$2" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p'
}
xdg_mime_type() {
    XDG_DATA_HOME=$work/home XDG_DATA_DIRS=$work/xdg XDG_CURRENT_DESKTOP=XFCE xdg-mime query filetype "$1" 2>/dev/null
}
mkdir "$work/types"
printf '3\r\n10\r\n200\r\n380\r\n20\r\n290\r\n40\r\n' >"$work/my island.map"
printf '0\r\n' >"$work/types/empty.map"
{ printf '200\r\n'; i=0; while [ $i -lt 400 ]; do printf -- '-32768\r\n'; i=$((i + 1)); done; } >"$work/types/full.map"
cp "$work/my island.map" "$work/types/island"
# Outlines of 1-, 2- and 3-digit point counts (and the largest, 200), their
# first value positive or negative, with CR LF ends as the program writes
# them and LF as an outline written by hand has; each one the renderer reads.
make_outline() { # <file> <count> <line end> <first value>
    {
        printf "%s$3" "$2"
        i=0
        while [ $i -lt $((2 * $2)) ]; do
            if [ $i -eq 0 ]; then printf "%s$3" "$4"; else printf "%s$3" $((i * 37 % 400)); fi
            i=$((i + 1))
        done
    } >"$1"
}
for count in 3 12 150 200; do
    for ends in crlf lf; do
        [ $ends = crlf ] && eol='\r\n' || eol='\n'
        for first in 5 -12345; do
            make_outline "$work/types/$count-points-$ends$first.map" $count "$eol" $first
            env -i "$root/bin/orvane-render" "$work/types/$count-points-$ends$first.map" "$work/outline.png" ||
                fail "the fixture $count-points-$ends$first.map is no outline"
        done
    done
done
for outline in "$work/my island.map" "$work/types/empty.map" "$work/types/full.map" "$work/types/island" \
    "$work"/types/*-points-*.map; do
    type=$(gio_type xdg "$outline")
    [ "$type" = application/x-orvane-map ] || fail "the outline $outline is '$type' to gio, not application/x-orvane-map"
    type=$(xdg_mime_type "$outline")
    [ "$type" = application/x-orvane-map ] || fail "the outline $outline is '$type' to xdg-mime, not application/x-orvane-map"
done
printf '{"version":3,"file":"app.js","sources":["app.ts"],"names":[],"mappings":"AAAA;AACA"}\n' >"$work/types/app.js.map"
printf '\nMemory Configuration\n\nName             Origin             Length\n*default*        0x00000000 0xffffffff\n' \
    >"$work/types/linker.map"
printf 'Archive member included to satisfy reference by file (symbol)\n\nlibc.a(printf.o)  main.o (printf)\n' \
    >"$work/types/archive.map"
printf '12 apples\r\n3 pears\r\n' >"$work/types/list.map"
printf '12 apples\n3 pears\n' >"$work/types/list-lf.map"
printf '0\nhello\n' >"$work/types/zero-lf.map"
for other in app.js.map linker.map archive.map list.map list-lf.map zero-lf.map; do
    type=$(gio_type xdg "$work/types/$other")
    own=$(gio_type plain "$work/types/$other")
    [ -n "$own" ] && [ "$type" = "$own" ] || fail "$other is '$type' with the package, '$own' without it"
    type=$(xdg_mime_type "$work/types/$other")
    [ "$type" != application/x-orvane-map ] || fail "$other is an outline to xdg-mime"
done
grep -qx "MimeType=application/x-orvane-map;" "$desktop" || fail "desktop entry does not open application/x-orvane-map"

# The thumbnailer entry, run as a file manager runs it: TryExec and Exec's
# program found on PATH, %s the size, %i the file as a path and as a
# file:// URI, %o the PNG to write, each one argument.
thumbnailer=$root/share/thumbnailers/orvane.thumbnailer
[ -f "$thumbnailer" ] || fail "thumbnailer entry missing"
grep -qx "\[Thumbnailer Entry\]" "$thumbnailer" || fail "thumbnailer entry has no [Thumbnailer Entry] group"
grep -qx "MimeType=application/x-orvane-map;" "$thumbnailer" || fail "thumbnailer entry is not for application/x-orvane-map"
tryexec=$(sed -n 's/^TryExec=//p' "$thumbnailer")
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
PATH=$root/bin:$PATH command -v "$tryexec" | grep -qx "$root/bin/$tryexec" || fail "TryExec=$tryexec is not the installed program"
for input in "$work/my island.map" "file://$work/my%20island.map"; do
    rm -f "$work/thumbnail.png"
    set -f
    set --
    for word in $exec_line; do
        case $word in
            %s) set -- "$@" 256 ;;
            %i) set -- "$@" "$input" ;;
            %o) set -- "$@" "$work/thumbnail.png" ;;
            *) set -- "$@" "$word" ;;
        esac
    done
    set +f
    env -i PATH="$root/bin:/usr/bin:/bin" "$@" 2>"$work/thumbnail.log" ||
        { cat "$work/thumbnail.log" >&2; fail "thumbnailer failed on $input"; }
    file "$work/thumbnail.png" | grep -q "PNG image data, 256 x 1[0-9][0-9]," || fail "thumbnailer wrote no 256-pixel PNG for $input"
    darkest=$(/usr/bin/convert "$work/thumbnail.png" -colorspace Gray -format '%[fx:int(255*minima)]' info:)
    [ "$darkest" -lt 160 ] || fail "the thumbnail of $input shows no coastline"
done
printf 'not an outline\r\n' >"$work/damaged.map"
rm -f "$work/thumbnail.png"
status=0
env -i PATH="$root/bin" orvane-render --thumbnail 256 "$work/damaged.map" "$work/thumbnail.png" 2>/dev/null || status=$?
[ "$status" -eq 1 ] && [ ! -e "$work/thumbnail.png" ] || fail "a damaged .map gave status $status or a thumbnail"

# Debian's documentation: copyright file, changelog and both manual pages.
doc=$root/share/doc/orvane
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright" ||
    fail "copyright file is not machine-readable"
grep -q "/usr/share/common-licenses/GPL-2" "$doc/copyright" || fail "copyright file does not point to the GPL"
for page in "$doc/changelog.gz" "$root/share/man/man1/orvane.1.gz" "$root/share/man/man1/orvane-render.1.gz"; do
    gzip -t "$page" 2>/dev/null || fail "$page missing or not gzipped"
done
# Lintian reads the pages as UTF-8; they render without a warning in the C locale too.
for page in "$root"/share/man/man1/*.1.gz; do
    if LC_ALL=C man --warnings -l "$page" 2>&1 >/dev/null | grep . >&2; then fail "$page renders with warnings"; fi
done
zcat "$doc/changelog.gz" | head -1 | grep -q "^orvane ($version) " || fail "changelog does not start with $version"

# The installed copy starts and keeps running (headless) until stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$root/bin/orvane" >"$work/run.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/run.log" >&2; fail "installed program ended with status $status"; }

# Without any display it says so in one line and exits 1, not Qt's abort.
status=0
env -i "$root/bin/orvane" >"$work/nodisplay.log" 2>&1 || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/nodisplay.log")" -eq 1 ] && grep -q orvane-render "$work/nodisplay.log" ||
    { cat "$work/nodisplay.log" >&2; fail "installed program without a display ended with status $status"; }

# --help and --version answer without any display, status 0.
[ "$(env -i "$root/bin/orvane" --version)" = "orvane $version" ] || fail "orvane --version"
env -i "$root/bin/orvane" --help >"$work/help.log" 2>&1 && grep -q "^Usage: orvane" "$work/help.log" ||
    { cat "$work/help.log" >&2; fail "orvane --help"; }

# The installed renderer draws a map with nothing around it: no display,
# no environment at all.
[ -x "$root/bin/orvane-render" ] || fail "orvane-render missing"
printf '3\r\n10\r\n200\r\n380\r\n20\r\n290\r\n40\r\n' >"$work/island.map"
env -i "$root/bin/orvane-render" --scale 2 "$work/island.map" "$work/island.png" 2>"$work/render.log" ||
    { cat "$work/render.log" >&2; fail "installed orvane-render failed"; }
file "$work/island.png" | grep -q "PNG image data, 802 x 620" || fail "installed orvane-render wrote no 802 x 620 PNG"
[ "$(env -i "$root/bin/orvane-render" --version)" = "orvane-render $version" ] || fail "orvane-render --version"

# The package, made as scripts/package.sh makes it, holds exactly the
# installed tree and asks for what it loads.
deb=$(sh "$(dirname "$0")/build-deb.sh" "$build") || fail "the package could not be made"
[ "$deb" = "$(cd "$build" && pwd)/orvane_${version}_$(dpkg --print-architecture).deb" ] && [ -f "$deb" ] ||
    fail "no package orvane_${version}: $deb"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/deb.list"
(cd "$stage" && find . -mindepth 1 | sed 's|^\.||' | sort) >"$work/stage.list"
diff -u "$work/stage.list" "$work/deb.list" || fail "package contents differ from the install tree"
for file in /usr/share/mime/packages/orvane.xml /usr/share/thumbnailers/orvane.thumbnailer /usr/bin/orvane-render; do
    grep -qx "$file" "$work/deb.list" || fail "package lacks $file"
done
# The program and its launcher stay executable.
dpkg-deb -c "$deb" | awk '$6 ~ /^\.\/usr\/libexec\/orvane\/[^/]+$/ && $1 !~ /^-rwxr-xr-x$/ {print}' >"$work/modes.bad"
[ ! -s "$work/modes.bad" ] || { cat "$work/modes.bad" >&2; fail "a program in the package is not executable"; }
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6svg6 libwmf-0.2-7 libemf2svg1 libseccomp2 libgeos-c1v5 qt6-translations-l10n fonts-ipafont-gothic qt6-image-formats-plugins; do
    echo "$depends" | grep -q "$needed" || fail "package does not depend on $needed: $depends"
done
# The paint programs the launcher tries, in its order, the light one first.
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "mtpaint | kolourpaint | gimp | xdg-utils" ] || fail "package recommends $recommends"
launcher=$(sed -n 's/^for program in \(.*\); do$/\1/p' "$root/libexec/orvane/Pbrush" | sed 's/xdg-open/xdg-utils/; s/ / | /g')
[ "$launcher" = "$recommends" ] || fail "the paint launcher tries $launcher, the package recommends $recommends"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
# Every output is named where a user reads what the program does: the
# package's description, the metainfo's and the program's manual page.
description=$(dpkg-deb -f "$deb" Description)
sed -n '/<description>/,/<\/description>/{p;/<\/description>/q;}' "$metainfo" >"$work/about.txt"
for output in PNG SVG PDF GeoJSON thumbnail orvane-render; do
    echo "$description" | grep -qi "$output" || fail "the package's description does not name $output"
    grep -qi "$output" "$work/about.txt" || fail "the metainfo's description does not name $output"
done
for extension in png svg pdf geojson; do
    zcat "$root/share/man/man1/orvane.1.gz" | grep -q "^\.B.* \.$extension" || fail "orvane(1) does not name the .$extension export"
done
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control_files" = "control md5sums " ] || fail "the package carries maintainer scripts: $control_files"

# Lintian, Debian's package checker: no error and no warning, except the
# tags in allowed_tags, one a line, each with a comment line above it giving
# the reason (the README's Install section lists them too). None today.
allowed_tags="
"
lintian_status=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
[ "$lintian_status" -le 1 ] || { cat "$work/lintian.log" >&2; fail "lintian could not check $deb"; }
grep '^[EW]: ' "$work/lintian.log" >"$work/lintian.found" || true
lintian_bad=
while read -r line; do
    tag=$(echo "$line" | awk '{print $3}')
    echo "$allowed_tags" | grep -qx "$tag" || { echo "$line" >&2; lintian_bad=1; }
done <"$work/lintian.found"
[ -z "$lintian_bad" ] || fail "lintian reports errors or warnings on $deb"

echo "check-package: install tree, validators and package $version are good"
