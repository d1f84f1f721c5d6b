#!/bin/sh
# Makes the Debian package of a build (the first argument: its build folder)
# with `cpack -G DEB` and checks it: its runtime dependencies (Qt 6,
# FluidSynth, Highway, the General MIDI sound font), its files, and that dpkg
# installs and removes it cleanly. By default dpkg works on a private root
# of its own, so the machine is left as it was; with --system as a second
# argument the package goes into the system itself (as root, with its
# dependencies installed) and is removed again, and the installed program
# is started with --version.
set -u
build=$1
mode=${2:-private}
work=$(mktemp -d /tmp/cerulox-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "package_check: $*" >&2
    failed=1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/cerulox_*.deb 2>/dev/null)
[ -f "$deb" ] || { echo "package_check: cpack made no package" >&2; cat "$work/cpack.log" >&2; exit 1; }

# the runtime dependencies
depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6core6 libqt6gui6 libqt6widgets6 libfluidsynth3 libhwy1 fluid-soundfont-gm; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$p\( \|$\)" || fail "the package does not depend on $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = cerulox ] || fail "the package is not named cerulox"

# the package holds what the install step places, under /usr
id=org.cerulox.Cerulox
{
    echo usr/bin/cerulox
    echo usr/share/applications/$id.desktop
    echo usr/share/metainfo/$id.metainfo.xml
    echo usr/share/icons/hicolor/scalable/apps/cerulox.svg
    for s in 16 22 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${s}x$s/apps/cerulox.png"; done
    echo usr/share/man/man1/cerulox.1
    echo usr/share/mime/packages/$id.xml
    for f in guide.md keys.md screenshot.png; do echo "usr/share/doc/cerulox/$f"; done
} | sort >"$work/want"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./||' | sort >"$work/have"
diff "$work/want" "$work/have" >"$work/diff" || fail "package files differ (< missing, > extra): $(cat "$work/diff")"

# installed and removed by dpkg
if [ "$mode" = --system ]; then
    if dpkg-query -W -f='${Status}' cerulox 2>/dev/null | grep -q "install ok installed"; then
        echo "package_check: a cerulox package is installed already; remove it first (dpkg -r cerulox)" >&2
        exit 1
    fi
    dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
    dpkg-query -W -f='${Status}' cerulox 2>/dev/null | grep -q "install ok installed" || fail "not installed after dpkg -i"
    while read -r f; do [ -f "/$f" ] || fail "/$f is not installed"; done <"$work/want"
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/cerulox --version) || fail "/usr/bin/cerulox --version failed"
    echo "installed: $version"
    dpkg -r cerulox >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
    while read -r f; do [ -e "/$f" ] && fail "/$f is left after dpkg -r"; done <"$work/want"
    dpkg-query -W -f='${Status}' cerulox 2>/dev/null | grep -q "install ok installed" && fail "still installed after dpkg -r"
    dpkg-query -W -f='${Status}' cerulox 2>/dev/null | grep -q "config-files" && fail "files left after dpkg -r"
else
    root="$work/root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    # the dependencies are not in the private root
    dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 ||
        fail "dpkg -i: $(cat "$work/dpkg.log")"
    while read -r f; do [ -f "$root/$f" ] || fail "/$f is not installed"; done <"$work/want"
    dpkg --root="$root" -s cerulox 2>/dev/null | grep -q "^Status: install ok installed" || fail "not installed after dpkg -i"
    dpkg --root="$root" --force-not-root -r cerulox >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
    [ -e "$root/usr" ] && fail "left after dpkg -r: $(cd "$root" && find usr)"
    dpkg --root="$root" -s cerulox 2>/dev/null | grep -q "^Status: install ok installed" && fail "still installed after dpkg -r"
fi
[ $failed -eq 0 ] && echo "package_check: $(basename "$deb") built, installed and removed ($mode)"
exit $failed
