#!/usr/bin/env bash
# Whole-command desktop capture on a private 1920x1080 Xvfb:
#   snaplark capture desktop -o x.bmp   vs   xwd -root   (and maim -f bmp if installed)
# Usage: bench/platform/compare.sh [path/to/snaplark] [hyperfine options...]
# The screen shows a full-screen test picture (x11_test_client pattern=1).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
snaplark=${1:-}
[ $# -gt 0 ] && shift
if [ -z "$snaplark" ]; then
  for candidate in "$root"/build*/bin/snaplark; do
    if [ -x "$candidate" ] && "$candidate" --version >/dev/null 2>&1; then snaplark=$candidate; break; fi
  done
fi
client=$(ls "$root"/build*/tests/support/x11_test_client 2>/dev/null | head -1 || true)
[ -n "$client" ] || { echo "compare.sh: build x11_test_client first" >&2; exit 1; }

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $client_pid $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
"$client" "window x=0 y=0 w=1920 h=1080 pattern=1 title=Wallpaper" < /dev/null > "$work/client.out" &
client_pid=$!
for _ in $(seq 100); do grep -q '^ok' "$work/client.out" 2>/dev/null && break; sleep 0.05; done

commands=("xwd -root -silent > $work/x.xwd")
names=("xwd -root")
if [ -n "$snaplark" ]; then
  commands+=("$snaplark capture desktop -o $work/x.bmp")
  names+=("snaplark capture desktop")
else
  echo "compare.sh: no snaplark with the capture subcommand found; measuring xwd alone" >&2
fi
if command -v maim >/dev/null; then
  commands+=("maim -f bmp > $work/m.bmp")
  names+=("maim -f bmp")
fi
args=()
for i in "${!commands[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
hyperfine --warmup 3 "$@" "${args[@]}"
