#!/bin/sh
# The uninstall (the argument: a build folder): a user's install into
# ~/.local, then the Debian package made after it and installed by dpkg (in
# a root of its own), then BUILD/uninstall.cmake for ~/.local. Afterwards no
# file or folder of the install is left, the settings files' type is gone
# from the user's MIME database and Cerulox from the desktop entries' cache
# of types, everything that was there before is as it was, and the
# package's files are untouched. Once into a home with nothing in it, once
# into one whose ~/.local already holds files, a MIME database and a cache
# of the desktop entries' types of other programs. Last, an install written
# over the installed package's files and its uninstall, which leaves each
# of them to dpkg.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/cerulox-uninstall-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "uninstall_check: $*" >&2
    failed=1
}

# Every file and folder below a folder, with a file's content.
contents() {
    (cd "$1" && find . -print | sort && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}
# Every file below a folder with its times and inode too.
untouched() {
    (cd "$1" && find . -print0 | sort -z | xargs -0 stat -c '%n %F %s %Y %Z %i' && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}
# The type a desktop of no particular kind gives a file, knowing only the
# home's data folder.
filetype() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DISPLAY \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_DATA_DIRS="$work/none" \
        xdg-mime query filetype "$1" 2>/dev/null
}
# The program GLib's desktops open a type with, as their file managers ask
# (the installed program on the PATH, as a menu entry needs it).
glib_default() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" GIO_USE_VFS=local \
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_DATA_DIRS="$work/none" \
        PATH="$home/.local/bin:$PATH" gio mime "$1" 2>&1 | sed -n 's/^Default application for .*: //p'
}

# the package once, made and installed after the first install below
deb=""
printf '1\r\n' >"$work/picture.ilf"

for kind in empty lived-in; do
    home="$work/home-$kind"
    mkdir -p "$home"
    if [ $kind = lived-in ]; then
        mkdir -p "$home/.local/bin" "$home/.local/share/applications" "$home/.local/share/mime/packages" "$home/.local/share/doc"
        echo "#!/bin/sh" >"$home/.local/bin/other"
        printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=application/x-other;\n' \
            >"$home/.local/share/applications/other.desktop"
        chmod +x "$home/.local/bin/other"
        cat >"$home/.local/share/mime/packages/other.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other"><comment>Other</comment><glob pattern="*.other"/></mime-type>
</mime-info>
EOF
        update-mime-database "$home/.local/share/mime" 2>/dev/null || fail "$kind: no MIME database to begin with"
        update-desktop-database "$home/.local/share/applications" 2>/dev/null || fail "$kind: no cache of types to begin with"
        [ "$(glib_default application/x-other)" = other.desktop ] || fail "$kind: GLib opens the other type with another program"
        printf '1\r\n' >"$work/picture.other"
    fi
    before=$(contents "$home")
    records=$(ls "$build/installed" 2>/dev/null | wc -l)

    HOME="$home" cmake --install "$build" --prefix "$home/.local" >"$work/install.log" 2>&1 ||
        { fail "$kind: the install failed: $(cat "$work/install.log")"; continue; }
    [ -x "$home/.local/bin/cerulox" ] || fail "$kind: no cerulox installed"
    [ "$(filetype "$work/picture.ilf")" = application/x-cerulox-settings ] ||
        fail "$kind: the install did not register the settings files' type: $(filetype "$work/picture.ilf")"
    [ "$(glib_default application/x-cerulox-settings)" = org.cerulox.Cerulox.desktop ] ||
        fail "$kind: GLib opens settings files with '$(glib_default application/x-cerulox-settings)'"

    # the package, made after the install, and installed by dpkg
    if [ -z "$deb" ]; then
        cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
            { fail "cpack: $(cat "$work/cpack.log")"; exit 1; }
        deb=$(ls "$work"/out/cerulox_*.deb)
        root="$work/root"
        mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
        : >"$root/var/lib/dpkg/status"
        dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
            fail "dpkg -i: $(cat "$work/dpkg.log")"
    fi
    package=$(untouched "$root"; md5sum "$deb")
    # the install's record, and none of the package's staging install
    [ "$(ls "$build/installed" | wc -l)" -eq $((records + 1)) ] || fail "$kind: records: $(ls "$build/installed")"

    HOME="$home" cmake -DPREFIX="$home/.local" -P "$build/uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
        fail "$kind: the uninstall failed: $(cat "$work/uninstall.log")"
    after=$(contents "$home")
    [ "$after" = "$before" ] || fail "$kind: the home is not as it was before the install:
$(echo "$before" >"$work/before"; echo "$after" | diff "$work/before" - | grep '^[<>]')"
    type=$(filetype "$work/picture.ilf")
    [ "$type" = application/x-cerulox-settings ] && fail "$kind: the settings files' type is still registered"
    [ -z "$(glib_default application/x-cerulox-settings)" ] || fail "$kind: GLib still opens settings files"
    if [ $kind = lived-in ]; then
        [ "$(filetype "$work/picture.other")" = application/x-other ] || fail "$kind: the other program's type is gone"
        [ "$(glib_default application/x-other)" = other.desktop ] || fail "$kind: GLib no longer opens the other type"
    fi
    [ "$(untouched "$root"; md5sum "$deb")" = "$package" ] || fail "$kind: the package's files changed"
    [ -f "$root/usr/bin/cerulox" ] || fail "$kind: the package's program is gone"
    grep -q "Removed: $home/.local/bin/cerulox" "$work/uninstall.log" || fail "$kind: the uninstall says: $(cat "$work/uninstall.log")"
    # nothing more to uninstall
    HOME="$home" cmake -DPREFIX="$home/.local" -P "$build/uninstall.cmake" >"$work/uninstall.log" 2>&1
    grep -q "Nothing was installed into $home/.local" "$work/uninstall.log" || fail "$kind: a record is left: $(cat "$work/uninstall.log")"
done

# the package's own removal is dpkg's, and leaves nothing
dpkg --root="$root" --force-not-root -r cerulox >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
[ -e "$root/usr" ] && fail "left after dpkg -r: $(cd "$root" && find usr)"

# An install written over the package's own files (as root's `cmake
# --install BUILD --prefix /usr` over the installed package), then the
# uninstall: every file the package holds is left to dpkg, none missing.
# dpkg-query answers from the package's root, which stands for the machine.
root="$work/root2"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$work/bin"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
printf '#!/bin/sh\n[ "$1" = -S ] && exec /usr/bin/dpkg-query --root="%s" -S "${2#"%s"}"\nexec /usr/bin/dpkg-query --root="%s" "$@"\n' \
    "$root" "$root" "$root" >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"
cmake --install "$build" --prefix "$root/usr" >"$work/install.log" 2>&1 || fail "the install over the package: $(cat "$work/install.log")"
PATH="$work/bin:$PATH" cmake -DPREFIX="$root/usr" -P "$build/uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
    fail "the uninstall over the package failed: $(cat "$work/uninstall.log")"
files=$(dpkg --root="$root" -L cerulox | while read -r f; do [ -d "$root$f" ] || echo "$f"; done)
for f in $files; do
    [ -f "$root$f" ] || fail "over the package: the uninstall removed the package's $f"
    grep -q "Left: $root$f (the package cerulox holds it)" "$work/uninstall.log" || fail "over the package: $f not said to be left"
done
[ "$(echo "$files" | wc -l)" -eq 17 ] || fail "over the package: the package holds $(echo "$files" | wc -l) files, not 17"
dpkg --root="$root" -V cerulox 2>&1 | grep missing && fail "dpkg -V: the package's files are missing"
exit $failed
