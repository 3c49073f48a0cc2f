#!/bin/sh
# Installs the Debian packages Dotwen needs to build, test and run, when missing.
# Safe to run again: does nothing when every package is present. The last
# line is what the screen-reader tests need: a virtual display with a window
# manager, key presses, a private session bus and the accessibility bus, and
# the Python bindings the runner reads the accessibility tree with.
set -eu

PACKAGES="cmake ninja-build g++ lld pkg-config ccache
qt6-base-dev qt6-base-private-dev qt6-serialport-dev qt6-translations-l10n
librtmidi-dev libasound2-dev libfluidsynth-dev libsdl2-dev timgm6mb-soundfont
libspeechd-dev libbrlapi-dev libxerces-c-dev libxml2-utils libdbus-1-dev dbus-daemon
googletest libgtest-dev libgmock-dev libbenchmark-dev
fonts-freefont-otf fonts-ipafont-gothic lilypond-fonts locales
python3-mido
xvfb openbox x11-utils xdotool dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
