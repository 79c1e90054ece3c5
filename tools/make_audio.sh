#!/usr/bin/env bash
# Regenerates every sound clip and music loop in assets/audio from tools/synth_audio.py, and
# the browser's copies of the music loops in assets/audio/phone. The clips are checked before they replace
# the ones in assets/audio, so a failed run leaves the old set in place.
set -euo pipefail

# Vorbis quality 3 keeps the whole set small; the tones are simple enough not to suffer from it.
readonly VORBIS_QUALITY=3
# A page is downloaded before it plays, mostly on a phone, whose speaker gives next to nothing
# above 10 kHz. The music loops are five sixths of the clips' bytes: the page's copies keep their
# quality and leave out the band above 11 kHz, which holds less than a thousandth of their
# energy, for 0.6 of the bytes. The effects, short and with more of their hiss up there, stay.
readonly PHONE_RATE=22050
readonly PHONE_CLIPS=(menu_music match_music)

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../assets/audio"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/synth_audio.py" "$work/wav"
mkdir -p "$work/ogg" "$work/phone"
for wav in "$work"/wav/*.wav; do
  # -R fixes the stream serial number, so an unchanged clip encodes to the same bytes.
  sox -R "$wav" -C "$VORBIS_QUALITY" "$work/ogg/$(basename "$wav" .wav).ogg"
done
for clip in "${PHONE_CLIPS[@]}"; do
  sox -R "$work/wav/$clip.wav" -r "$PHONE_RATE" -C "$VORBIS_QUALITY" "$work/phone/$clip.ogg"
done

"$here/check_audio.sh" "$work/ogg"
"$here/check_audio.sh" "$work/phone" "${PHONE_CLIPS[@]}"
mkdir -p "$out/phone"
cp "$work"/ogg/*.ogg "$out/"
cp "$work"/phone/*.ogg "$out/phone/"
echo "wrote $(ls "$work"/ogg/*.ogg | wc -l) clips to $(cd "$out" && pwd), and the copies of" \
  "${#PHONE_CLIPS[@]} for a phone to $(cd "$out/phone" && pwd)"
