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
jackd --realtime -d dummy -r 44100 -p 256 >/dev/null 2>&1 &
jackd_pid=$!
jalv_pid=""
trap '[ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null; kill "$jackd_pid" 2>/dev/null; wait' EXIT
trap 'exit 0' TERM INT
i=0
until jack_lsp >/dev/null 2>&1; do
    kill -0 "$jackd_pid" 2>/dev/null || exit 1
    i=$((i + 1)); [ $i -gt 300 ] && exit 1
    sleep 0.1
done
jalv.gtk3 "$2" &
jalv_pid=$!
wait "$jalv_pid"
