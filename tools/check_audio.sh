#!/usr/bin/env bash
# Prints duration, peak and RMS of every clip in assets/audio (or the directory given) and fails
# when a clip the game loads (or one of the clips named after the directory) is missing or a
# peak is above -1 dBFS.
set -euo pipefail

readonly PEAK_LIMIT_DB=-1
EXPECTED_CLIPS=(
  dice_roll chip_move get_home player_wins kick menu_click turn_cue game_start menu_music
  match_music
)

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="${1:-$here/../assets/audio}"
if [[ $# -gt 1 ]]; then EXPECTED_CLIPS=("${@:2}"); fi
status=0

for clip in "${EXPECTED_CLIPS[@]}"; do
  if [[ ! -f "$dir/$clip.ogg" ]]; then
    echo "missing: $dir/$clip.ogg" >&2
    status=1
  fi
done

printf '%-20s %10s %10s %10s\n' file duration_s peak_dBFS rms_dBFS
shopt -s nullglob
for file in "$dir"/*; do
  [[ -f "$file" ]] || continue
  if ! stats="$(sox "$file" -n stats 2>&1)"; then
    echo "unreadable: $file" >&2
    status=1
    continue
  fi
  duration="$(soxi -D "$file")"
  # The first value of a row is the overall one, also for files with more than one channel.
  peak="$(awk '/^Pk lev dB/ {print $4; exit}' <<<"$stats")"
  rms="$(awk '/^RMS lev dB/ {print $4; exit}' <<<"$stats")"
  printf '%-20s %10.3f %10s %10s\n' "$(basename "$file")" "$duration" "$peak" "$rms"
  if awk -v peak="$peak" -v limit="$PEAK_LIMIT_DB" \
      'BEGIN { exit !(peak != "-inf" && peak + 0 > limit + 0) }'; then
    echo "peak above $PEAK_LIMIT_DB dBFS: $file" >&2
    status=1
  fi
done

exit "$status"
