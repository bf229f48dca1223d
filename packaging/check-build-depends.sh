#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that a build read nothing a clean Debian build root would lack:
# every file outside the source and build folders that the configure step,
# the compiler (its dependency records), the linker and the build's tools
# read belongs to a package that debian/control's Build-Depends, the
# build-essential set or the essential packages bring, with what they
# depend on. A buildd, sbuild or pbuilder installs just those, so a package
# found here and missing there is a build that fails there.
#   check-build-depends.sh <build-dir> [debian/control]
# The build folder is a Ninja build, as dh's cmake+ninja build system makes,
# or the folder packaging/build-deb.sh made the package in; the control file
# is by default the one of the tree that was built.
set -eu
fail() { echo "check-build-depends: $*" >&2; exit 1; }
build=$(cd "$1" && pwd)
if [ ! -f "$build/build.ninja" ]; then
    for dir in "$build"/orvane-*/obj-*; do [ -f "$dir/build.ninja" ] && build=$dir; done
fi
[ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ] || fail "$1 holds no configured Ninja build"
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
control=${2:-$source/debian/control}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files read: headers (ninja's dependency records), the CMake files the
# configure step read, every absolute path on a command line (compiler,
# tools, libraries), the Qt tools the code generators run, and each -lNAME
# as the compiler finds it. What the configure step only probed (the cache
# holds optional OpenGL libraries, for one) is left out.
ninja -C "$build" -t deps | sed -n 's/^    //p' >"$work/read"
[ -s "$work/read" ] || fail "the build has no dependency records: was it built?"
sed -n 's/^build build\.ninja: RERUN_CMAKE | //p' "$build/build.ninja" | tr ' ' '\n' >>"$work/read"
ninja -C "$build" -t commands >"$work/commands"
grep -o '/[^ :;="'\'']*' "$work/commands" >>"$work/read" || true
find "$build" -name AutogenInfo.json -exec grep -oh '"/[^"]*"' {} + | tr -d '"' >>"$work/read" || true
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
for lib in $(grep -o ' -l[A-Za-z0-9_+.-]*' "$work/commands" | sed 's/^ -l//' | sort -u); do
    "$compiler" -print-file-name="lib$lib.so" >>"$work/read"
done
# Plain files only (a folder belongs to many packages, its headers say
# which), outside the source and build trees, each path once.
sort -u "$work/read" | while read -r path; do
    case $path in
    /*) ;;
    *) path=$build/$path ;;
    esac
    path=$(realpath -s -m "$path")
    case $path in "$build"/* | "$source"/*) continue ;; esac
    [ -f "$path" ] && echo "$path"
done | sort -u >"$work/files"

# Each file's package, from dpkg's own lists: that of the path as read and,
# where it is a link, that of the file it leads to (an alternative's
# program, a -dev link's library); /usr/lib also as /lib, where older
# packages list their files.
awk 'FNR == 1 { pkg = FILENAME; sub(".*/", "", pkg); sub("\\.list$", "", pkg); sub(":.*", "", pkg) }
     { print $0 "\t" pkg }' /var/lib/dpkg/info/*.list >"$work/owners"
while read -r path; do
    printf '%s\t%s\n' "$path" "$path"
    real=$(realpath "$path")
    [ "$real" = "$path" ] || printf '%s\t%s\n' "$real" "$path"
    case $path in
    /usr/*) printf '%s\t%s\n' "${path#/usr}" "$path" ;;
    esac
done <"$work/files" >"$work/wanted"
awk -F '\t' 'NR == FNR { want[$1] = want[$1] " " $2; next }
     ($1 in want) { n = split(want[$1], read, " "); for (i = 1; i <= n; i++) print read[i] "\t" $2 }' \
    "$work/wanted" "$work/owners" | sort -u >"$work/owned"
cut -f1 "$work/owned" | sort -u | comm -23 "$work/files" - >"$work/unowned"
[ ! -s "$work/unowned" ] || { cat "$work/unowned" >&2; fail "the build read files no package installed"; }

# What a clean build root holds: the declared build dependencies, the
# build-essential set and the essential packages, and everything they depend
# on (as installed here, alternatives included).
perl -MDpkg::Control::Info -MDpkg::Deps -e '
    my $source = Dpkg::Control::Info->new($ARGV[0])->get_source;
    my $deps = deps_parse($source->{"Build-Depends"} // "", build_dep => 1, reduce_restrictions => 1);
    deps_iterate($deps, sub { print $_[0]->{package}, "\n"; 1 });' "$control" >"$work/declared" ||
    fail "cannot read the Build-Depends of $control"
# The set-up script installs them all, and what dpkg-buildpackage needs.
setup=$source/scripts/setup-debian.sh
sed -n '/^PACKAGES="$/,/^"$/p' "$setup" | tr ' ' '\n' | grep -v '^"*$' | sort -u >"$work/setup"
for pkg in $(sed 's/^debhelper-compat$/debhelper/' "$work/declared") build-essential; do
    grep -qx "$pkg" "$work/setup" || fail "scripts/setup-debian.sh does not install $pkg"
done
dpkg-query -W -f '${Package} ${Essential}\n' | awk '$2 == "yes" { print $1 }' >"$work/roots"
cat "$work/declared" >>"$work/roots"
echo build-essential >>"$work/roots"
# shellcheck disable=SC2046
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(sort -u "$work/roots") 2>/dev/null | grep -v '^ ' | tr -d '<>' | sort -u >"$work/reached"
dpkg-query -W -f '${Package}\n' | sort -u | comm -12 - "$work/reached" >"$work/clean-root"

# Every package the build read from is in the clean root.
cut -f2 "$work/owned" | sort -u | comm -23 - "$work/clean-root" >"$work/undeclared"
if [ -s "$work/undeclared" ]; then
    while read -r pkg; do
        example=$(awk -F '\t' -v p="$pkg" '$2 == p { print $1; exit }' "$work/owned")
        echo "  $pkg (e.g. $example)" >&2
    done <"$work/undeclared"
    fail "the build uses packages that $control's Build-Depends do not bring"
fi
echo "check-build-depends: $(wc -l <"$work/files") files read, from $(cut -f2 "$work/owned" | sort -u | wc -l) packages, all declared or build-essential"
