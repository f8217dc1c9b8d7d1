#!/usr/bin/env bash
# Converts the sample pictures (whole, and three crops of odd sizes) to GIF, JPEG
# and BMP, from PNG and from binary PPM, and compares the SHA-256 of every output
# file with output_bytes.sha256. Those checksums are of the files written by the
# build of 2026-12-16 before the speed work (commit 5db23fb): any change to the
# decoding, quantizing, dithering, LZW, JPEG or BMP paths must keep them.
#
# Usage: check_output_bytes.sh SNAPLARK IMAGES_DIR CHECKSUMS [--write]
# With --write the checksums file is made from SNAPLARK instead of checked.
# Exits 77 (skipped) without ImageMagick or the sample pictures, which make the crops.
set -euo pipefail
snaplark=$1 images=$2 checksums=$3 mode=${4:-check}
magick=/usr/bin/convert
[ -x "$magick" ] || { echo "skipped: $magick (ImageMagick) makes the crops"; exit 77; }
[ -f "$images/desktop_mixed_1080.png" ] || { echo "skipped: no sample pictures in $images"; exit 77; }

work=$(mktemp -d /tmp/snaplark-golden-XXXXXX)
trap 'rm -rf "$work"' EXIT

# name:geometry; "full" is the whole picture. The crops have odd widths and a single-row case.
crops=(full 333x217+101+57 17x3+1900+1077 640x1+3+500)
: > "$work/actual"
for png in "$images"/desktop_mixed_1080.png "$images"/photo_cups_1080.png \
           "$images"/term_ls_1080.png "$images"/web_debref_1080.png; do
  picture=$(basename "$png" .png)
  for crop in "${crops[@]}"; do
    stem="$work/$picture-$crop"
    if [ "$crop" = full ]; then
      cp "$png" "$stem.png"
    else
      "$magick" "$png" -crop "$crop" +repage "$stem.png"
    fi
    "$magick" "$stem.png" -depth 8 "ppm:$stem.ppm"
    for input in png ppm; do
      for format in gif jpg bmp; do
        out="$stem.from-$input.$format"
        "$snaplark" convert "$stem.$input" "$out"
        printf '%s  %s\n' "$(sha256sum < "$out" | cut -d' ' -f1)" "$(basename "$out")" >> "$work/actual"
      done
    done
  done
done

if [ "$mode" = --write ]; then
  cp "$work/actual" "$checksums"
  echo "wrote $(wc -l < "$checksums") checksums to $checksums"
  exit 0
fi
if diff -u "$checksums" "$work/actual"; then
  echo "$(wc -l < "$checksums") output files byte-identical"
else
  echo "output bytes differ from $checksums (lines with - expected, + written now)" >&2
  exit 1
fi
