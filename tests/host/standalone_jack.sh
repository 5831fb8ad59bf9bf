#!/bin/sh
# The Korvo-PLG Standalone program under Xvfb with a JACK server on the dummy driver: it
# starts, opens JACK as its audio device and registers its two output ports there.
# Usage: standalone_jack.sh <Standalone executable>
set -u
app=$1
tmp=$(mktemp -d)
# Its own HOME: the Standalone keeps its device settings in ~/.config/Korvo-PLG.settings.
export HOME="$tmp"
# A server of our own, so parallel tests and a user's server are left alone.
server="korvo-plg-$$"
export JACK_DEFAULT_SERVER="$server"

jackd_pid=""
app_pid=""
cleanup() {
    if [ -f "$tmp/app.pid" ]; then
        app_pid=$(cat "$tmp/app.pid")
        kill "$app_pid" 2>/dev/null
    fi
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$tmp"
}
xvfb_pid=""
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    for f in "$tmp"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done
    exit 1
}

other_jackd_runs() {
    for c in /proc/[0-9]*/comm; do
        case "$(cat "$c" 2>/dev/null)" in jackd|jackdmp) return 0 ;; esac
    done
    return 1
}

start_jackd() {
    jackd -n "$server" --no-realtime -d dummy -r 44100 -p 256 >"$tmp/jackd.log" 2>&1 &
    jackd_pid=$!
    i=0
    until jack_lsp >/dev/null 2>&1; do
        kill -0 "$jackd_pid" 2>/dev/null || return 1
        i=$((i + 1)); [ $i -gt 100 ] && fail "the JACK server did not start"
        sleep 0.1
    done
}

# Servers killed without their clean-up leave stale entries in JACK's shared registry, which
# has room for only a few; with no other jackd running they are all stale: start afresh.
if ! start_jackd; then
    wait "$jackd_pid" 2>/dev/null
    other_jackd_runs && fail "the JACK server did not start"
    rm -f /dev/shm/jack-shm-registry
    start_jackd || fail "the JACK server did not start"
fi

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
