#!/usr/bin/env bash
# snaplark.exe under Wine answers as the Linux build does, and its convert
# writes exactly the bytes the Linux build writes, for every sample picture read as PNG (libpng), as binary PPM (our
# reader) and as BMP (WIC on Windows, Qt on Linux), saved as BMP, JPEG, GIF and PNG.
# Usage: convert-identity.sh LINUX_SNAPLARK_CLI SNAPLARK_EXE IMAGES_DIR PPM_DIR
set -euo pipefail
linux=$1 windows=$2 images=$3 ppms=$4
wine_run="$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run"
[ -x "$linux" ] || { echo "no Linux build at $linux (build it first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0 compared=0
# The same words and exit codes as on Linux.
for args in "--version" "--help" "bogus" "convert" "convert missing.png out.gif"; do
  linux_code=0 windows_code=0
  # shellcheck disable=SC2086
  "$linux" $args >linux.out 2>linux.err || linux_code=$?
  # shellcheck disable=SC2086
  "$wine_run" "$windows" $args >windows.out 2>windows.err || windows_code=$?
  # Standard error is a text stream on Windows: its lines end in CR LF.
  tr -d '\r' <windows.err >windows.err.lf
  if [ $linux_code -ne $windows_code ] || ! cmp -s linux.out windows.out || ! cmp -s linux.err windows.err.lf; then
    echo "DIFFERENT: snaplark $args (exit $linux_code vs $windows_code)" >&2
    diff linux.out windows.out >&2 || true
    diff linux.err windows.err.lf >&2 || true
    failures=$((failures + 1))
  else
    echo "same output and exit code $linux_code: snaplark $args"
  fi
done
for png in "$images"/*.png; do
  name=$(basename "$png" .png)
  "$linux" convert "$png" "$name.bmp"
  inputs=("$png" "$ppms/$name.ppm" "$work/$name.bmp")
  for input in "${inputs[@]}"; do
    [ -f "$input" ] || { echo "missing input $input" >&2; exit 1; }
    kind=${input##*.}
    for format in bmp jpg gif png; do
      "$linux" convert "$input" "linux-$name-$kind.$format"
      "$wine_run" "$windows" convert "$input" "windows-$name-$kind.$format"
      compared=$((compared + 1))
      if cmp -s "linux-$name-$kind.$format" "windows-$name-$kind.$format"; then
        echo "same bytes: $name.$kind -> $format ($(stat -c %s "linux-$name-$kind.$format") bytes)"
      else
        echo "DIFFERENT: $name.$kind -> $format" >&2
        cmp "linux-$name-$kind.$format" "windows-$name-$kind.$format" >&2 || true
        failures=$((failures + 1))
      fi
    done
  done
done
# Standard output is binary: "-o -" gives the same bytes as a file.
for format in bmp gif png; do
  "$linux" convert "$images/term_ls_1080.png" - -f $format >"linux-stdout.$format"
  "$wine_run" "$windows" convert "$images/term_ls_1080.png" - -f $format >"windows-stdout.$format"
  compared=$((compared + 1))
  if cmp -s "linux-stdout.$format" "windows-stdout.$format"; then
    echo "same bytes: term_ls_1080.png -> standard output as $format"
  else
    echo "DIFFERENT: term_ls_1080.png -> standard output as $format" >&2
    failures=$((failures + 1))
  fi
done
[ $compared -gt 0 ] || { echo "no pictures in $images" >&2; exit 1; }
echo "$compared conversions compared, $failures different"
[ $failures -eq 0 ]
