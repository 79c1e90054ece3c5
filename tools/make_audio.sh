#!/usr/bin/env bash
# Regenerates every sound clip and music loop in assets/audio from tools/synth_audio.py.
# The clips are checked before they replace the ones in assets/audio, so a failed run leaves the
# old set in place.
set -euo pipefail

# Vorbis quality 3 keeps the whole set small; the tones are simple enough not to suffer from it.
readonly VORBIS_QUALITY=3

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../assets/audio"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/synth_audio.py" "$work/wav"
mkdir -p "$work/ogg"
for wav in "$work"/wav/*.wav; do
  # -R fixes the stream serial number, so an unchanged clip encodes to the same bytes.
  sox -R "$wav" -C "$VORBIS_QUALITY" "$work/ogg/$(basename "$wav" .wav).ogg"
done

"$here/check_audio.sh" "$work/ogg"
mkdir -p "$out"
cp "$work"/ogg/*.ogg "$out/"
echo "wrote $(ls "$work"/ogg/*.ogg | wc -l) clips to $(cd "$out" && pwd)"
