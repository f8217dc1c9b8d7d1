#!/usr/bin/env bash
# Runs the pointer-tracking benchmark on a private Xvfb with openbox and one
# xlogo window under the pointer, inside a private D-Bus session (for the
# accessibility queries of object mode). Stops everything it started.
# Usage: bench/targeting/run-on-xvfb.sh BUILD_DIR [benchmark options]
set -euo pipefail
build=${1:?usage: run-on-xvfb.sh BUILD_DIR [benchmark options]}
shift
bench="$build/bench/targeting/bench_targeting"
[ -x "$bench" ] || { echo "no $bench; build the bench_targeting target first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${SNAPLARK_IN_DBUS:-}" ]; then
  SNAPLARK_IN_DBUS=1 exec dbus-run-session -- "$0" "$build" "$@"
fi

fdfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp >"$fdfile" 2>/dev/null &
xvfb=$!
pids=("$xvfb")
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -f "$fdfile"; }
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")"

openbox --config-file "$here/../../tests/support/openbox-rc.xml" >/dev/null 2>&1 &
pids+=("$!")
xlogo -geometry 400x300+200+150 >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 50); do xdotool search --class xlogo >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
xdotool mousemove 400 300
"$bench" "$@"
