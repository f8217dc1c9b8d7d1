#!/bin/sh
# Runs the AT-SPI lookup benchmark on a private desktop: its own Xvfb and
# openbox, its own D-Bus session (dbus-run-session) with the accessibility
# bus, and the Qt test client. Never touches another display or session.
#   bench/atspi/run.sh [BUILD_DIR] [benchmark options...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
build=$(cd "$build" && pwd)
bench=$build/bench/atspi/atspi_bench
client=$build/tests/support/snaplark-qt-accessible-client
helper=$build/platform/atspi/snaplark-atspi-query
for program in "$bench" "$client" "$helper"; do
  [ -x "$program" ] || { echo "run.sh: $program is not built (cmake --build $build --target atspi_bench)" >&2; exit 1; }
done

if [ "${SNAPLARK_BENCH_INNER:-}" != 1 ]; then
  export SNAPLARK_BENCH_INNER=1
  unset AT_SPI_BUS_ADDRESS
  exec dbus-run-session -- "$0" "$build" "$@"
fi

work=$(mktemp -d)
pids=
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "run.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
dbus-update-activation-environment DISPLAY
openbox --config-file "$root/tests/support/openbox-rc.xml" 2>"$work/openbox.log" &
pids="$pids $!"
sleep 0.5

mkfifo "$work/client-in"
"$client" --at 300 200 <"$work/client-in" >"$work/client-out" 2>"$work/client.log" &
client_pid=$!
pids="$pids $client_pid"
exec 4>"$work/client-in"   # keeps the client's input open
for _ in $(seq 300); do grep -q '^ready' "$work/client-out" 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' "$work/client-out" || { echo "run.sh: the Qt client did not start" >&2; exit 1; }

window=$(awk '$1 == "window" {print $2}' "$work/client-out")
origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
set -- "$@"
read -r bx by bw bh <<EOT
$(awk '$1 == "button" && $2 == "Alpha" {print $3, $4, $5, $6}' "$work/client-out")
EOT
ox=${origin% *}; oy=${origin#* }
left=$((ox + bx)); top=$((oy + by))
export SNAPLARK_ATSPI_HELPER="$helper"
export SNAPLARK_BENCH_PID="$client_pid"
export SNAPLARK_BENCH_POINT="$((left + bw / 2)) $((top + bh / 2))"
export SNAPLARK_BENCH_EXPECT="$left $top $bw $bh"
export SNAPLARK_BENCH_EMPTY="1850 1050"
"$bench" "$@"
