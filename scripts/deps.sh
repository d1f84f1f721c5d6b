#!/bin/sh
# Installs what building, running and testing Cerulox needs (Debian 12, as root).
set -e
PKGS="cmake ninja-build g++ pkg-config qt6-base-dev libfluidsynth-dev fluid-soundfont-gm
      libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox x11-utils
      desktop-file-utils appstream dpkg-dev file groff-base xdotool"
# the X11 protocol: the desktop front's requests to the window manager and
# the window system's reports of the canvas's size on the screen (libxcb)
PKGS="$PKGS libxcb1-dev"
# the engine's vector lanes (Highway, with its run-time dispatch)
PKGS="$PKGS libhwy-dev"
# the type of settings files: the MIME database, and the desktop's queries
# of it that the install test makes (xdg-mime, which asks mimetype, and
# GLib's gio)
PKGS="$PKGS shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin"
# the desktops the GUI tests run on (tests/gui/with_desktop.sh): xfwm4 in a
# D-Bus session of its own, weston with XWayland and Qt's Wayland platform,
# and screenshots of an X display
PKGS="$PKGS xfwm4 dbus-daemon dbus-x11 weston xwayland qt6-wayland imagemagick"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
fi
