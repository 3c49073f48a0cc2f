#!/bin/sh
# Playback as an ordinary user: the playback benchmarks (bench_ZetSeqPlayback)
# run as an unprivileged user who may not use real-time scheduling, as
# Debian's users may not, with RealtimeKit answering on the system bus as it
# does in a desktop session. Runs as root: it installs RealtimeKit when it is
# missing, starts the system bus when none runs (RealtimeKit and polkit are
# started by the bus when first asked), lets the benchmark's user have
# real-time priority from RealtimeKit as polkit lets the user of an active
# desktop session, and runs the benchmark as that user, kept to processors 0
# and 1. What it starts it leaves running. The tests need none of this.
#   bench/run-playback-as-user.sh [build folder] [benchmark options...]
set -eu

BUILD=${1:-build}
[ $# -gt 0 ] && shift
BENCH="$(cd "$BUILD/bin" && pwd)/bench_ZetSeqPlayback"
USER_NAME=dotwen-bench

if [ "$(id -u)" -ne 0 ]; then
    echo "$0: run as root: it starts the system bus and changes to an ordinary user" >&2
    exit 1
fi
if [ ! -x "$BENCH" ]; then
    echo "$0: $BENCH is not built" >&2
    exit 1
fi

if [ ! -x /usr/libexec/rtkit-daemon ] || ! command -v dbus-send >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends rtkit polkitd dbus-daemon dbus-bin
fi

id "$USER_NAME" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"

# polkit grants RealtimeKit's actions to the users of a local session; the
# benchmark's user stands for one.
mkdir -p /etc/polkit-1/rules.d
cat >/etc/polkit-1/rules.d/49-dotwen-bench-rtkit.rules <<EOF
polkit.addRule(function(action, subject) {
    if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0 && subject.user == "$USER_NAME")
        return polkit.Result.YES;
});
EOF

# A bus that stopped leaves its socket behind: only a bus that answers is kept.
if ! dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null 2>&1; then
    mkdir -p /run/dbus
    rm -f /run/dbus/system_bus_socket /run/dbus/pid
    dbus-uuidgen --ensure
    dbus-daemon --system --fork
fi

# As the user: no real-time scheduling of its own (rtprio 0), no privileges.
exec taskset -c 0,1 prlimit --rtprio=0:0 -- \
    setpriv --reuid="$USER_NAME" --regid="$USER_NAME" --clear-groups --inh-caps=-all --bounding-set=-all \
    env HOME=/tmp "$BENCH" "$@"
