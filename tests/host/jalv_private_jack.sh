#!/bin/sh
# Runs jalv.gtk3 with one LV2 plug-in against a JACK server on the dummy driver that only this
# run sees: both live in a mount namespace with a /dev/shm of their own, where JACK keeps its
# server registry and its metadata database. A database left locked by another program's
# client killed on the machine would otherwise hang jalv when it labels its ports, and the
# run takes none of the few registry places the machine's servers share.
# Usage: jalv_private_jack.sh <LV2 folder> <plug-in URI> (HOME and DISPLAY come from the caller)
set -u
if [ "${KORVO_PRIVATE_SHM:-}" != 1 ]; then
    export KORVO_PRIVATE_SHM=1
    if [ "$(id -u)" = 0 ]; then
        exec unshare --mount "$0" "$@"
    fi
    exec unshare --mount --map-root-user "$0" "$@"
fi
mount -t tmpfs tmpfs /dev/shm || exit 1
export LV2_PATH="$1"
export JACK_DEFAULT_SERVER=korvo-jalv JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
log=/dev/shm/korvo-jackd.log
jackd_pid=""
jalv_pid=""
trap '[ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null; [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null; wait' EXIT
trap 'exit 0' TERM INT

# Whether a child still runs (a crashed one stays a zombie until it is waited for).
running() {
    case "$(ps -o stat= -p "$1" 2>/dev/null)" in
    "" | Z*) return 1 ;;
    esac
}

# A JACK server on the dummy driver, answering clients.
start_server() {
    jackd --realtime -d dummy -r 44100 -p 256 >"$log" 2>&1 &
    jackd_pid=$!
    i=0
    until jack_lsp >/dev/null 2>&1; do
        running "$jackd_pid" || return 1
        i=$((i + 1)); [ $i -gt 300 ] && return 1
        sleep 0.1
    done
}

# jackd itself can crash on a heavily loaded machine (a race in the start of its own threads,
# seen as a segmentation fault inside libjackserver while jalv connected, before the plug-in was
# loaded); jalv then ends with "Failed to connect to audio system". A server that stopped
# answering while jalv ran is the machine's failure, not the plug-in's: it is reported, and the
# server and jalv are started again, at most twice. Any other end of jalv ends the run with its
# status.
restarts=0
while :; do
    if ! start_server; then
        echo "jalv_private_jack: the JACK server did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    jalv.gtk3 "$2" &
    jalv_pid=$!
    wait "$jalv_pid"
    status=$?
    jalv_pid=""
    if [ $restarts -ge 2 ] || { running "$jackd_pid" && jack_lsp >/dev/null 2>&1; }; then
        exit "$status"
    fi
    kill "$jackd_pid" 2>/dev/null
    wait "$jackd_pid"
    echo "jalv_private_jack: the JACK server ended (status $?) under jalv; its log:" >&2
    cat "$log" >&2
    echo "jalv_private_jack: starting the server and jalv again" >&2
    jackd_pid=""
    restarts=$((restarts + 1))
done
