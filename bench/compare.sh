#!/usr/bin/env bash
# Times `snaplark convert` against ImageMagick (GIF, PNG) and cjpeg (JPEG) on
# the test pictures with hyperfine, and `snaplark capture desktop` against
# `xwd -root` (BMP), maim and scrot (PNG) when a display is set, and prints a
# table of medians and ratios, and the PNG files' sizes.
#
# Usage: bench/compare.sh [RUNS]          (default 10 runs per command)
# Environment: SNAPLARK   the snaplark executable (default build/bin/snaplark)
#              IMAGES     folder of the 1920x1080 PNG pictures (default shared/images beside the checkout)
#              REFERENCE  an earlier snaplark build, timed in the same runs: its column and the
#                         speed-up over it; every output file is also compared with its output
#                         (left out of a task it cannot do)
#              LARGE=1    also 2160p and 4320p versions of the desktop and photo pictures
#                         (ImageMagick's Lanczos filter), and the GIF cost per added megapixel
# ImageMagick is called by its full path: another `convert` may come first on PATH.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
snaplark=${SNAPLARK:-$root/build/bin/snaplark}
images=${IMAGES:-$(cd "$(dirname "$0")/.." && pwd)/../shared/images}
magick=/usr/bin/convert
for tool in "$snaplark" "$magick" "$(command -v cjpeg || true)" "$(command -v hyperfine || true)"; do
  if [ -z "$tool" ] || [ ! -x "$tool" ]; then
    echo "compare.sh: missing tool ${tool:-(cjpeg or hyperfine)}; run scripts/setup --dev and build" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/snaplark-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT

reference=${REFERENCE:-}
# medians.tsv: picture, task, snaplark ms, peer ms, snaplark peak MB, peer peak MB, reference ms
# (- without REFERENCE)
: > "$work/medians.tsv"
: > "$work/sizes.tsv"  # picture, task, snaplark bytes, peer bytes
record_sizes() {  # picture task our-file peer-file
  printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$(stat -c %s "$3")" "$(stat -c %s "$4")" >> "$work/sizes.tsv"
}

median_ms() {  # hyperfine JSON file, command index -> median in ms
  python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["median"]*1000))' "$1" "$2"
}
peak_mb() {  # command... -> peak resident set size in MB
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1 || true
  awk '{printf "%.0f", $1/1024}' "$work/rss"
}

compare() {  # picture task snaplark-command peer-command [output-file]
  local picture=$1 task=$2 ours=$3 peer=$4 output=${5:-} json="$work/$1-$2.json" theirs=() refms=-
  # The reference takes part where it can do the task (an older build may lack a format).
  if [ -n "$reference" ] && bash -c "${ours/#$snaplark/$reference}" >/dev/null 2>&1; then
    theirs=("${ours/#$snaplark/$reference}")
  fi
  hyperfine --style none --warmup 1 --runs "$runs" --export-json "$json" "$ours" "$peer" "${theirs[@]}" \
    >/dev/null 2>>"$work/hyperfine.log"
  if [ ${#theirs[@]} -gt 0 ]; then
    refms=$(median_ms "$json" 2)
    if [ -n "$output" ]; then  # the same bytes as the reference build's
      bash -c "$ours" >/dev/null 2>&1 && cp "$output" "$work/ours.out"
      bash -c "${theirs[0]}" >/dev/null 2>&1
      cmp -s "$output" "$work/ours.out" || echo "compare.sh: $picture $task: output differs from the reference build's" >&2
    fi
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$picture" "$task" "$(median_ms "$json" 0)" "$(median_ms "$json" 1)" \
    "$(peak_mb bash -c "$ours")" "$(peak_mb bash -c "$peer")" "$refms" >> "$work/medians.tsv"
}

pictures=("$images"/*.png)
if [ "${LARGE:-0}" = 1 ]; then
  for name in desktop_mixed photo_cups; do
    for size in 3840x2160 7680x4320; do
      large="$work/${name}_${size#*x}.png"
      "$magick" "$images/${name}_1080.png" -filter Lanczos -resize "$size!" "$large"
      pictures+=("$large")
    done
  done
fi
for png in "${pictures[@]}"; do
  name=$(basename "$png" .png)
  ppm="$work/$name.ppm"
  "$magick" "$png" "$ppm"  # made once, outside the timings
  compare "$name" "gif<png" "$snaplark convert $png $work/ours.gif" \
    "$magick $png -dither FloydSteinberg -colors 255 $work/peer.gif" "$work/ours.gif"
  compare "$name" "gif<ppm" "$snaplark convert $ppm $work/ours.gif" \
    "$magick $ppm -dither FloydSteinberg -colors 255 $work/peer.gif" "$work/ours.gif"
  compare "$name" "jpg<ppm" "$snaplark convert $ppm $work/ours.jpg" \
    "cjpeg -quality 90 -dct float -baseline $ppm > $work/peer.jpg" "$work/ours.jpg"
  compare "$name" "png<png" "$snaplark convert $png $work/ours.png" "$magick $png $work/peer.png" "$work/ours.png"
  record_sizes "$name" "png<png" "$work/ours.png" "$work/peer.png"
done

if [ -n "${DISPLAY:-}" ] && command -v xwd >/dev/null; then
  compare "screen" "capture" "$snaplark capture desktop -o $work/ours.bmp" \
    "xwd -root -silent -out $work/peer.xwd" "$work/ours.bmp"
  for peer in maim scrot; do
    command -v "$peer" >/dev/null || continue
    peer_command="$peer $work/peer.png"
    [ "$peer" = scrot ] && peer_command="scrot -o $work/peer.png"
    compare "screen" "png-$peer" "$snaplark capture desktop -o $work/ours.png" "$peer_command"
    record_sizes "screen" "png-$peer" "$work/ours.png" "$work/peer.png"
  done
fi

echo "snaplark convert vs ImageMagick ($magick, GIF and PNG) and cjpeg (JPEG), capture vs xwd (BMP), maim and scrot (PNG); medians of $runs runs"
echo "ratio = snaplark time / peer time; speed-up = peer time / snaplark time;"
echo "peak MB = largest resident set of one run (snaplark/peer). Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -F'\t' '
  BEGIN {
    printf "%-20s %-8s %12s %10s %7s %9s %13s %8s %9s\n", "picture", "task", "snaplark ms", "peer ms", "ratio", "speed-up", "peak MB s/p", "ref ms", "vs ref"
  }
  {
    printf "%-20s %-8s %12.1f %10.1f %7.2f %8.2fx %6s/%-6s", $1, $2, $3, $4, $3/$4, $4/$3, $5, $6
    if ($7 != "-") printf " %8.1f %8.2fx", $7, $7/$3
    printf "\n"
  }' "$work/medians.tsv"
if [ "${LARGE:-0}" = 1 ]; then
  echo "GIF from PNG, cost per added megapixel between 1080p and 4320p (33.18 - 2.07 MP):"
  awk -F'\t' '$2 == "gif<png" { ours[$1] = $3; peer[$1] = $4; ref[$1] = $7 }
    END {
      for (name in ours) if (name ~ /_1080$/) {
        base = name; sub(/_1080$/, "", base); big = base "_4320"
        if (!(big in ours)) continue
        printf "%-14s snaplark %6.1f ms/MP  peer %6.1f ms/MP", base, (ours[big]-ours[name])/31.10, (peer[big]-peer[name])/31.10
        if (ref[name] != "-") printf "  reference %6.1f ms/MP", (ref[big]-ref[name])/31.10
        printf "\n"
      }
    }' "$work/medians.tsv"
fi
echo "PNG sizes (bytes): snaplark, peer, snaplark/peer"
awk -F'\t' '{ printf "%-20s %-10s %10d %10d %6.2f\n", $1, $2, $3, $4, $3/$4 }' "$work/sizes.tsv"
