#!/bin/sh
# Installs the build (the argument: its build folder) into a temporary
# DESTDIR, as `cmake --install BUILD --prefix /usr` does, and checks every
# file it places: nothing missing and nothing else, the program runs from
# there, the desktop entry and the AppStream metainfo pass their validators,
# the icons have their sizes, the manual page is well formed and names the
# guide's folder, and the settings files' type: once registered (as the
# dpkg triggers of the MIME database and of the desktop-file tools register
# it from the package), a desktop's queries under an XDG environment of the
# test's own give .ilf files that type and Cerulox as their program, both
# xdg-mime's and GLib's (the file managers of GLib's desktops). A staging
# install keeps no record for uninstalling.
set -u
build=$1
work=$(mktemp -d /tmp/cerulox-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "install_check: $*" >&2
    failed=1
}

records=$(ls "$build/installed" 2>/dev/null)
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
    echo share/mime/packages/$id.xml
    for f in guide.md keys.md screenshot.png; do echo "share/doc/cerulox/$f"; done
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
grep -qx 'Exec=cerulox %f' "$desktop" || fail "the desktop entry does not start cerulox with a file"
grep -qx 'MimeType=application/x-cerulox-settings;' "$desktop" || fail "the desktop entry opens no settings files"
grep -qx 'Icon=cerulox' "$desktop" || fail "the desktop entry names another icon"
grep -q '^Categories=.*Graphics;' "$desktop" || fail "the desktop entry is in no Graphics category"
grep -qx 'StartupWMClass=cerulox' "$desktop" || fail "the desktop entry names another window class"

# the metainfo: valid without the network, and it launches the desktop entry
meta="$root/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$meta" >"$work/asv" 2>&1 || fail "appstreamcli validate: $(cat "$work/asv")"
grep -q "<id>$id</id>" "$meta" || fail "the metainfo has another id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "the metainfo launches no $id.desktop"
grep -q "<release version=\"$number\"" "$meta" || fail "the metainfo has no release $number"
grep -q "<mediatype>application/x-cerulox-settings</mediatype>" "$meta" || fail "the metainfo provides no media type"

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
for word in '\\-\\-threads' 'FILE' '/usr/share/doc/cerulox'; do
    grep -q -- "$word" "$man" || fail "the manual page does not say $word"
done

# the guide, with the pictures and the page it links to beside it
doc="$root/share/doc/cerulox"
for link in $(grep -o '](\([a-z]*\.\(md\|png\)\))' "$doc/guide.md" | tr -d '()]'); do
    [ -f "$doc/$link" ] || fail "the installed guide links to $link, which is not installed"
done

# the settings files' type
pkg="$root/share/mime/packages/$id.xml"
update-mime-database "$root/share/mime" >"$work/umd" 2>&1 || fail "update-mime-database: $(cat "$work/umd")"
[ -f "$root/share/mime/application/x-cerulox-settings.xml" ] || fail "$pkg gives no type: $(cat "$work/umd")"
xdg="$work/xdg"
mkdir -p "$xdg/data" "$xdg/config" "$work/files"
printf '1\r\n' >"$work/files/picture.ilf"
# a desktop of no particular kind, that knows the installed files and nothing else
desktop_query() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DISPLAY \
        XDG_DATA_HOME="$xdg/data" XDG_CONFIG_HOME="$xdg/config" XDG_DATA_DIRS="$root/share" xdg-mime query "$@"
}
type=$(desktop_query filetype "$work/files/picture.ilf")
[ "$type" = application/x-cerulox-settings ] || fail "xdg-mime: picture.ilf is of type '$type'"
# capitals are no settings file for the program: the glob is case-sensitive
# (as the database's globs2 says it to GLib's desktops)
grep -q '^[0-9]*:application/x-cerulox-settings:\*\.ilf:cs$' "$root/share/mime/globs2" ||
    fail "the database takes *.ilf regardless of case: $(grep cerulox "$root/share/mime/globs2")"
app=$(desktop_query default application/x-cerulox-settings)
[ "$app" = "$id.desktop" ] || fail "xdg-mime: settings files open with '$app'"
# GLib finds the programs of a type only in the applications folder's cache
update-desktop-database "$root/share/applications" >"$work/udd" 2>&1 || fail "update-desktop-database: $(cat "$work/udd")"
glib() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u DISPLAY -u WAYLAND_DISPLAY HOME="$xdg" GIO_USE_VFS=local \
        XDG_DATA_HOME="$xdg/data" XDG_CONFIG_HOME="$xdg/config" XDG_DATA_DIRS="$root/share" PATH="$root/bin:$PATH" gio "$@" 2>&1
}
type=$(glib info -a standard::content-type "$work/files/picture.ilf" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-cerulox-settings ] || fail "GLib: picture.ilf is of type '$type'"
glib mime application/x-cerulox-settings >"$work/gio"
grep -q "^Default application for .*: $id\.desktop\$" "$work/gio" || fail "GLib: settings files open with: $(cat "$work/gio")"

# a staging install is no install into the machine: nothing to uninstall
[ "$(ls "$build/installed" 2>/dev/null)" = "$records" ] || fail "the staging install left a record in $build/installed"

exit $failed
