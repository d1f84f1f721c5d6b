#!/bin/sh
# Installs the build (the argument: its build folder) into a temporary
# DESTDIR, as `cmake --install BUILD --prefix /usr` does, and checks every
# file it places: nothing missing and nothing else, the program runs from
# there, the desktop entry and the AppStream metainfo pass their validators,
# the icons have their sizes and the manual page is well formed.
set -u
build=$1
work=$(mktemp -d /tmp/cerulox-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "install_check: $*" >&2
    failed=1
}

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }
root="$work/root/usr"
id=org.cerulox.Cerulox
sizes="16 22 24 32 48 64 128 256"

# every file, and no other
{
    echo bin/cerulox
    echo share/applications/$id.desktop
    echo share/metainfo/$id.metainfo.xml
    echo share/icons/hicolor/scalable/apps/cerulox.svg
    for s in $sizes; do echo "share/icons/hicolor/${s}x$s/apps/cerulox.png"; done
    echo share/man/man1/cerulox.1
} | sort >"$work/want"
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$work/have"
diff "$work/want" "$work/have" >"$work/diff" || fail "installed files differ (< missing, > extra): $(cat "$work/diff")"
[ -d "$work/root/usr" ] && [ "$(ls "$work/root")" = usr ] || fail "files outside the prefix: $(ls "$work/root")"

# the program runs from its installed place, without a display
[ -x "$root/bin/cerulox" ] || fail "bin/cerulox is not executable"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/cerulox" --version) ||
    fail "bin/cerulox --version failed"
echo "$version" | grep -Eq '^cerulox [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version says: $version"
number=${version#cerulox }

# the desktop entry: valid, and it names the installed program and icon
desktop="$root/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$work/dfv" 2>&1 || fail "desktop-file-validate: $(cat "$work/dfv")"
[ -s "$work/dfv" ] && fail "desktop-file-validate has remarks: $(cat "$work/dfv")"
grep -qx 'Exec=cerulox' "$desktop" || fail "the desktop entry does not start cerulox"
grep -qx 'Icon=cerulox' "$desktop" || fail "the desktop entry names another icon"
grep -q '^Categories=.*Graphics;' "$desktop" || fail "the desktop entry is in no Graphics category"
grep -qx 'StartupWMClass=cerulox' "$desktop" || fail "the desktop entry names another window class"

# the metainfo: valid without the network, and it launches the desktop entry
meta="$root/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$meta" >"$work/asv" 2>&1 || fail "appstreamcli validate: $(cat "$work/asv")"
grep -q "<id>$id</id>" "$meta" || fail "the metainfo has another id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "the metainfo launches no $id.desktop"
grep -q "<release version=\"$number\"" "$meta" || fail "the metainfo has no release $number"

# the icons: an SVG and each PNG at its size (the width and height of its IHDR)
svg="$root/share/icons/hicolor/scalable/apps/cerulox.svg"
head -c 200 "$svg" | grep -q '<svg' || grep -q '<svg ' "$svg" || fail "cerulox.svg is no SVG"
for s in $sizes; do
    png="$root/share/icons/hicolor/${s}x$s/apps/cerulox.png"
    sig=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    [ "$sig" = 89504e470d0a1a0a ] || { fail "$png is no PNG"; continue; }
    wh=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$wh" = "$s $s" ] || fail "$png is $wh, not $s x $s"
done

# the manual page: this version, and groff finds nothing to warn about
man="$root/share/man/man1/cerulox.1"
grep -q "^\.TH CERULOX 1 .*\"cerulox $number\"" "$man" || fail "the manual page is not of version $number"
grep -q '@' "$man" && fail "the manual page has an unfilled @ field"
groff -man -ww -z -Tutf8 "$man" >"$work/groff" 2>&1 || fail "groff: $(cat "$work/groff")"
[ -s "$work/groff" ] && fail "groff warns: $(cat "$work/groff")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS"; do
    grep -q "^\.SH \"*$section\"*$" "$man" || fail "the manual page has no $section"
done

exit $failed
