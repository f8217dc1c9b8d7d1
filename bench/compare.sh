#!/usr/bin/env bash
# Times `snaplark convert` against ImageMagick (GIF) and cjpeg (JPEG) on the
# test pictures with hyperfine, and `snaplark capture desktop` against
# `xwd -root` when a display is set, and prints a table of medians and ratios.
#
# Usage: bench/compare.sh [RUNS]          (default 10 runs per command)
# Environment: SNAPLARK   the snaplark executable (default build/bin/snaplark)
#              IMAGES     folder of the 1920x1080 PNG pictures (default shared/images beside the checkout)
# ImageMagick is called by its full path: another `convert` may come first on PATH.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
snaplark=${SNAPLARK:-$root/build/bin/snaplark}
images=${IMAGES:-$(cd "$(dirname "$0")/.." && pwd)/../shared/images}
magick=/usr/bin/convert
for tool in "$snaplark" "$magick" "$(command -v cjpeg || true)" "$(command -v hyperfine || true)"; do
  if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "compare.sh: missing tool ${tool:-(cjpeg or hyperfine)}; run scripts/setup and build" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/snaplark-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

# medians.tsv: picture, task, snaplark ms, peer ms, snaplark peak MB, peer peak MB
: > "$work/medians.tsv"

median_ms() {  # hyperfine JSON file, command index -> median in ms
  python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["median"]*1000))' "$1" "$2"
}
peak_mb() {  # command... -> peak resident set size in MB
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1 || true
  awk '{printf "%.0f", $1/1024}' "$work/rss"
}

compare() {  # picture task snaplark-command peer-command
  local picture=$1 task=$2 ours=$3 peer=$4 json="$work/$1-$2.json"
  hyperfine --style none --warmup 1 --runs "$runs" --export-json "$json" "$ours" "$peer" \
    >/dev/null 2>>"$work/hyperfine.log"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$picture" "$task" "$(median_ms "$json" 0)" "$(median_ms "$json" 1)" \
    "$(peak_mb bash -c "$ours")" "$(peak_mb bash -c "$peer")" >> "$work/medians.tsv"
}

for png in "$images"/*.png; do
  name=$(basename "$png" .png)
  ppm="$work/$name.ppm"
  "$magick" "$png" "$ppm"  # made once, outside the timings
  compare "$name" "gif<png" "$snaplark convert $png $work/ours.gif" \
    "$magick $png -dither FloydSteinberg -colors 255 $work/peer.gif"
  compare "$name" "gif<ppm" "$snaplark convert $ppm $work/ours.gif" \
    "$magick $ppm -dither FloydSteinberg -colors 255 $work/peer.gif"
  compare "$name" "jpg<ppm" "$snaplark convert $ppm $work/ours.jpg" \
    "cjpeg -quality 90 -dct float -baseline $ppm > $work/peer.jpg"
done

if [ -n "${DISPLAY:-}" ] && command -v xwd >/dev/null; then
  compare "screen" "capture" "$snaplark capture desktop -o $work/ours.bmp" \
    "xwd -root -silent -out $work/peer.xwd"
fi

echo "snaplark convert vs ImageMagick ($magick, GIF) and cjpeg (JPEG), capture vs xwd; medians of $runs runs"
echo "ratio = snaplark time / peer time; speed-up = peer time / snaplark time;"
echo "peak MB = largest resident set of one run (snaplark/peer). Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -F'\t' '
  BEGIN {
    printf "%-20s %-8s %12s %10s %7s %9s %13s\n", "picture", "task", "snaplark ms", "peer ms", "ratio", "speed-up", "peak MB s/p"
  }
  {
    printf "%-20s %-8s %12.1f %10.1f %7.2f %8.2fx %6s/%-6s\n", $1, $2, $3, $4, $3/$4, $4/$3, $5, $6
  }' "$work/medians.tsv"
