#!/bin/sh
# Checks the built LV2 bundle with the lilv tools: lv2ls finds its URI, lv2info describes it,
# and the generated TTL declares an instrument with MIDI input and the 32 level and pan
# parameters.
# Usage: check_lv2_bundle.sh <bundle folder> <plug-in URI>
set -eu
bundle=$1
uri=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Only the built bundle: no installed copy in ~/.lv2 can shadow it.
export HOME="$home"
export LV2_PATH="$(dirname "$bundle")"

lv2ls | grep -Fx "$uri" || { echo "lv2ls does not list $uri"; exit 1; }
info=$(lv2info "$uri")
echo "$info" | grep -q "Korvo-PLG" || { echo "lv2info: no name"; exit 1; }
echo "$info" | grep -q "audio_out_2" || { echo "lv2info: no stereo output"; exit 1; }
grep -q "a lv2:InstrumentPlugin" "$bundle/dsp.ttl" || { echo "dsp.ttl: not an instrument"; exit 1; }
grep -q "midi:MidiEvent" "$bundle/dsp.ttl" || { echo "dsp.ttl: no MIDI input"; exit 1; }

missing=0
for n in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16; do
    for id in Lvl$n Pan$n; do
        grep -q "^plug:$id\$" "$bundle/dsp.ttl" || { echo "dsp.ttl lacks $id"; missing=1; }
    done
done
count=$(grep -c "a lv2:Parameter" "$bundle/dsp.ttl")
[ "$count" -eq 32 ] || { echo "dsp.ttl declares $count parameters, expected 32"; missing=1; }
exit $missing
