#!/bin/sh
# Runs a command (a GUI test binary and its options) on a virtual X display
# of its own with a window manager (openbox), where windows get real frames
# and are placed as on a user's desktop. The first argument is the screen's
# size, WIDTHxHEIGHT. Exits with the command's status. Other desktops:
# tests/gui/with_desktop.sh.
exec sh "$(dirname "$0")/with_desktop.sh" openbox "$@"
