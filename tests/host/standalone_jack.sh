#!/bin/sh
# The Korvo-PLG Standalone program under Xvfb with a JACK server on the dummy driver: it
# starts, opens JACK as its audio device and registers its two output ports there.
# Usage: standalone_jack.sh <Standalone executable>
set -u
app=$1
tmp=$(mktemp -d)
# Its own HOME: the Standalone keeps its device settings in ~/.config/Korvo-PLG.settings.
export HOME="$tmp"
# A server of our own, so parallel tests and a user's server are left alone. Its name is
# stable: JACK's registry has room for only 8 servers and reclaims the entry of a server
# killed before its clean-up only for a server of the same name.
server=""

jackd_pid=""
app_pid=""
status_file="$tmp/status"

# Whether a process still runs (a crashed child stays a zombie until it is waited for).
running() {
    case "$(ps -o stat= -p "$1" 2>/dev/null)" in
    "" | Z*) return 1 ;;
    esac
}

# Waits up to 15 s for a process asked to end; one that does not is named, killed, and fails
# the run: a program that cannot quit is a fault a user sees.
await_end() {
    i=0
    while running "$1"; do
        i=$((i + 1))
        if [ $i -gt 150 ]; then
            echo "FAIL: $2 did not end within 15 s of SIGTERM; killed"
            kill -KILL "$1" 2>/dev/null
            echo 1 >"$status_file"
            break
        fi
        sleep 0.1
    done
}

cleanup() {
    status=$?
    if [ -f "$tmp/app.pid" ]; then
        app_pid=$(cat "$tmp/app.pid")
        kill "$app_pid" 2>/dev/null && await_end "$app_pid" "the Standalone program"
    fi
    [ -n "$xvfb_pid" ] && await_end "$xvfb_pid" "xvfb-run" && wait "$xvfb_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null &&
        await_end "$jackd_pid" "the JACK server" && wait "$jackd_pid" 2>/dev/null
    [ -f "$status_file" ] && status=1
    rm -rf "$tmp"
    exit "$status"
}
xvfb_pid=""
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    for f in "$tmp"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done
    exit 1
}

# jackd says it is starting once it holds its name in the registry, so a client reaches our
# server and no other of that name; it stops with its clean-up when this script ends.
start_jackd() {
    server=$1
    export JACK_DEFAULT_SERVER="$server"
    setpriv --pdeathsig TERM jackd -n "$server" --realtime -d dummy -r 44100 -p 256 \
        >"$tmp/jackd.log" 2>&1 &
    jackd_pid=$!
    i=0
    until grep -q "JACK server starting" "$tmp/jackd.log"; do
        kill -0 "$jackd_pid" 2>/dev/null || { wait "$jackd_pid"; jackd_pid=""; return 1; }
        i=$((i + 1)); [ $i -gt 200 ] && fail "the JACK server did not start"
        sleep 0.1
    done
    [ -n "${KORVO_JACK_SERVERS:-}" ] && echo "$jackd_pid $server" >>"$KORVO_JACK_SERVERS"
    i=0
    until jack_lsp >/dev/null 2>&1; do
        kill -0 "$jackd_pid" 2>/dev/null || fail "the JACK server ended"
        i=$((i + 1)); [ $i -gt 200 ] && fail "the JACK server did not start"
        sleep 0.1
    done
}

# A further name only while live servers (parallel runs elsewhere) hold the earlier ones.
start_jackd korvo-plg-standalone || start_jackd korvo-plg-standalone-2 ||
    start_jackd korvo-plg-standalone-3 || start_jackd korvo-plg-standalone-4 ||
    fail "the JACK server did not start"

# JUCE's Standalone tries ALSA first when it has devices: seed its device choice with JACK.
mkdir -p "$HOME/.config"
cat >"$HOME/.config/Korvo-PLG.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="44100.0" audioDeviceBufferSize="256"/>
  </VALUE>
</PROPERTIES>
XML

xvfb-run -a sh -c 'echo $$ > "$1/app.pid"; exec "$2"' sh "$tmp" "$app" >"$tmp/app.log" 2>&1 &
xvfb_pid=$!

i=0
while :; do
    ports=$(jack_lsp 2>/dev/null | grep '^Korvo-PLG:' || true)
    [ "$(echo "$ports" | grep -c ':out_')" -ge 2 ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "the Standalone program ended early"
    i=$((i + 1)); [ $i -gt 300 ] && fail "no Korvo-PLG output ports on the JACK server"
    sleep 0.1
done
echo "$ports"
# No input ports: the plug-in has no input bus.
echo "$ports" | grep -q ':in_' && fail "unexpected input ports"
exit 0
