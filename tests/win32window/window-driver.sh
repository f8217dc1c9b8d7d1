# Driving snaplark.exe's window under Wine: real pointer and keyboard input
# through xdotool, what the controls hold read back by window_probe.exe.
# Sourced by window-test.sh; needs DISPLAY and WINEPREFIX (scripts/test-windows)
# and sets nothing outside its own variables.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run="$root/scripts/wine-run"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The control ids, by name, in the order of the window's ControlId list.
declare -A id
load_control_ids() {
  local n=1001 name
  for name in $(sed -n '/^enum ControlId/,/^};/p' "$root/win32/FormLayout.h" | grep -o 'id[A-Z][A-Za-z0-9]*'); do
    id[${name#id}]=$n
    n=$((n + 1))
  done
  [ -n "${id[ProcessList]:-}" ] || fail "no control ids in win32/FormLayout.h"
}

probe() { "$wine_run" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }

# The main window's controls as the probe lists them (empty while it is hidden).
controls() { probe controls Snaplark; }

# wait_for SECONDS DESCRIPTION COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "waited ${seconds}s for: $what"
    sleep 0.3
  done
}

# A control's line: "control ID CLASS VISIBLE ENABLED LEFT TOP RIGHT BOTTOM TEXT".
control_line() { controls | awk -v id="$1" '$1 == "control" && $2 == id { print; exit }'; }
control_text() { control_line "$1" | cut -d' ' -f10-; }
control_visible() { [ "$(control_line "$1" | cut -d' ' -f4)" = 1 ]; }
control_enabled() { [ "$(control_line "$1" | cut -d' ' -f5)" = 1 ]; }
checked() { [ "$(controls | awk -v id="$1" '$1 == "checked" && $2 == id { print $3 }')" = 1 ]; }
active_page() { controls | awk '$1 == "page" { print $2 }'; }
page_is() { [ "$(active_page)" = "$1" ]; }
text_is() { [ "$(control_text "$1")" = "$2" ]; }
window_shown() { controls | grep -q '^window '; }

# Real clicks: the pointer moves to the middle of a rectangle and clicks.
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
click_rect() { click_at $((($1 + $3) / 2)) $((($2 + $4) / 2)); }
click_control() {
  local line
  line=$(control_line "$1")
  [ -n "$line" ] || fail "no control $1 to click"
  # shellcheck disable=SC2086
  set -- $line
  click_rect "$6" "$7" "$8" "$9"
}
click_tab() {
  local rect
  rect=$(controls | awk -v n="$1" '$1 == "tab" && $2 == n { print $3, $4, $5, $6 }')
  [ -n "$rect" ] || fail "no tab $1"
  # shellcheck disable=SC2086
  click_rect $rect
}
show_page() {
  click_tab "$1"
  wait_for 20 "page $1 shown" page_is "$1"
}
# Replaces a field's text by typing: the caret to the end, everything selected, typed over.
type_into() {
  click_control "$1"
  xdotool key --clearmodifiers End shift+Home
  xdotool type --delay 40 -- "$2"
}

# Dialog boxes: their controls as "CLASS LEFT TOP RIGHT BOTTOM TEXT".
dialog() { probe dialog "$1"; }
dialog_open() { [ -n "$(dialog "$1")" ]; }
dialog_text() { dialog "$1" | awk '$1 == "Static" && NF > 5 { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }'; }
click_dialog_button() {
  local rect
  rect=$(dialog "$1" | awk -v text="$2" '$1 == "Button" { t = $6; for (i = 7; i <= NF; i++) t = t " " $i; gsub(/&/, "", t); if (t == text) { print $2, $3, $4, $5; exit } }')
  [ -n "$rect" ] || fail "no button '$2' in the box '$1': $(dialog "$1")"
  # shellcheck disable=SC2086
  click_rect $rect
}

# A Unix path as Wine's Z: drive names it.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# Waits until FILE exists and has stopped growing.
wait_for_file() {
  local file=$1 seconds=${2:-30}
  local deadline=$((SECONDS + seconds))
  until [ -s "$file" ]; do
    [ $SECONDS -lt $deadline ] ||
      fail "waited ${seconds}s for $file; the folder holds: $(ls "$(dirname "$file")" | tr '\n' ' ')"
    sleep 0.3
  done
  local size=-1
  while [ "$(stat -c %s "$file")" != "$size" ]; do
    size=$(stat -c %s "$file")
    sleep 0.3
  done
}

# The X window of the top-level Wine window with this exact title.
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
