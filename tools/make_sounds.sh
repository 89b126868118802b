#!/usr/bin/env bash
# Makes the game's five sound effects with sox into assets/sound/ (run it again after a change).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sox >/dev/null || { echo "needs sox: apt-get install sox"; exit 1; }
out=assets/sound
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Mono 16-bit at 22.05 kHz: clear enough for short effects and a quarter of CD size. The files
# are FLAC, lossless and less than half the size of WAV, and every Web Audio decoder reads them.
fmt=(-r 22050 -b 16 -c 1)

# click: a short bright pop when a mimlet is lifted or a button pressed.
sox -n "${fmt[@]}" "$out/click.flac" synth 0.07 sine 1500-700 fade q 0.002 0.07 0.05 gain -4

# falling: a soft plop as a mimlet lands in a box.
sox -n "${fmt[@]}" "$tmp/a.wav" synth 0.16 sine 620-210 fade q 0.004 0.16 0.1 gain -2
sox -n "${fmt[@]}" "$tmp/b.wav" synth 0.16 triangle 310-105 fade q 0.004 0.16 0.1 gain -10
sox -m "$tmp/a.wav" "$tmp/b.wav" "$out/falling.flac" gain -1

# solve: a rising three-note chime when a box is complete.
note() {  # note FILE FREQ LENGTH
  sox -n "${fmt[@]}" "$tmp/$1.s.wav" synth "$3" sine "$2" fade q 0.005 "$3" "$(echo "$3 * 0.8" | bc -l)" gain -6
  sox -n "${fmt[@]}" "$tmp/$1.o.wav" synth "$3" sine "$(echo "$2 * 2" | bc -l)" fade q 0.005 "$3" "$(echo "$3 * 0.9" | bc -l)" gain -18
  sox -m "$tmp/$1.s.wav" "$tmp/$1.o.wav" "$tmp/$1.wav"
}
note c6 1046.5 0.11
note e6 1318.5 0.11
note g6 1568.0 0.3
sox "$tmp/c6.wav" "$tmp/e6.wav" "$tmp/g6.wav" "$out/solve.flac" gain -1

# winning: a short fanfare, an arpeggio up to a held chord.
note c5 523.25 0.12
note e5 659.25 0.12
note g5 783.99 0.12
note c6l 1046.5 0.6
note e6l 1318.5 0.6
note g5l 783.99 0.6
sox -m "$tmp/c6l.wav" "$tmp/e6l.wav" "$tmp/g5l.wav" "$tmp/chord.wav"
sox "$tmp/c5.wav" "$tmp/e5.wav" "$tmp/g5.wav" "$tmp/chord.wav" "$out/winning.flac" gain -n -2

# wrong_pick: a low double buzz when a tap is refused.
sox -n "${fmt[@]}" "$tmp/w1.wav" synth 0.1 square 190-150 fade q 0.004 0.1 0.04 gain -16
sox -n "${fmt[@]}" "$tmp/w2.wav" synth 0.14 square 150-110 fade q 0.004 0.14 0.08 gain -16
sox -n "${fmt[@]}" "$tmp/gap.wav" trim 0 0.03
sox "$tmp/w1.wav" "$tmp/gap.wav" "$tmp/w2.wav" "$out/wrong_pick.flac" lowpass 1800

rm -f "$out"/*.wav
ls -l "$out"
