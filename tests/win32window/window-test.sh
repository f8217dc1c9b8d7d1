#!/usr/bin/env bash
# snaplark.exe's main window under Wine, driven by real input: xdotool moves
# the pointer, clicks and types on the Wine windows; window_probe.exe reads the
# controls back and opens a target window with a standard button. Runs on the
# private display and Wine prefix of scripts/test-windows.
# Usage: window-test.sh SNAPLARK_EXE WINDOW_PROBE_EXE
# With SNAPLARK_SCREENSHOT_DIR set, the four pages are saved there as
# win32-<page>.png.
set -euo pipefail
snaplark_exe=$1
probe_exe=$2
# shellcheck source=tests/win32window/window-driver.sh
source "$(dirname "$0")/window-driver.sh"
load_control_ids
for tool in xdotool identify import; do
  command -v "$tool" >/dev/null || fail "$tool is needed"
done

work=$(mktemp -d)
app="$work/app"
shots="$work/shots"
mkdir -p "$app" "$shots"
cp "$snaplark_exe" "$app/snaplark.exe"
snaplark_pid=
target_pid=
cleanup() {
  if [ -n "$snaplark_pid" ] && kill -0 "$snaplark_pid" 2>/dev/null; then
    probe close Snaplark >/dev/null || true
    for _ in $(seq 50); do kill -0 "$snaplark_pid" 2>/dev/null || break; sleep 0.2; done
    kill "$snaplark_pid" 2>/dev/null || true
  fi
  exec 6>&- 2>/dev/null || true
  [ -n "$target_pid" ] && wait "$target_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

process_ended() { ! kill -0 "$1" 2>/dev/null; }

start_snaplark() {
  (cd "$app" && exec "$wine_run" ./snaplark.exe) >"$work/snaplark.log" 2>&1 &
  snaplark_pid=$!
  wait_for 90 "the main window" window_shown
}

stop_snaplark() {
  probe close Snaplark >/dev/null || fail "no main window to close"
  wait_for 30 "snaplark.exe to end" process_ended "$snaplark_pid"
  wait "$snaplark_pid" || fail "snaplark.exe ended with $?"
  snaplark_pid=
}

screenshot() {
  [ -n "${SNAPLARK_SCREENSHOT_DIR:-}" ] || return 0
  sleep 0.5  # the page's last paint
  import -window "$(x_window Snaplark)" -frame "$SNAPLARK_SCREENSHOT_DIR/win32-$1.png"
}

# The screen's pixel as "R,G,B".
pixel_at() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | grep -o 'srgb([0-9,]*)' | tr -d 'srgb()'; }

# A point inside the preview, a little off its top-left corner.
preview_point() { control_line "${id[ScrollBox1]}" | awk '{ print $6 + 6, $7 + 6 }'; }
preview_shows_picture() {
  local point
  point=$(preview_point)
  # shellcheck disable=SC2086
  [ -n "$point" ] && [ "$(pixel_at $point)" != "192,220,192" ]
}

# The probe target's standard button, as "LEFT TOP RIGHT BOTTOM".
target_button() { probe children "Probe target" | awk '$1 == "Button" { print $2, $3, $4, $5; exit }'; }
pointer_to_target_button() {
  # shellcheck disable=SC2046
  xdotool mousemove --sync $(target_button | awk '{ print int(($1 + $3) / 2), int(($2 + $4) / 2) }')
}
# The automatic name of a capture of that button (region and object captures
# record the screen position).
button_capture_name() {
  target_button | awk -v n="$1" '{ printf "image_%04d_x%04d_y%04d_w%04d_h%04d.jpg", n, $1, $2, $3 - $1, $4 - $2 }'
}

echo "== the target window"
mkfifo "$work/target.in"
"$wine_run" "$probe_exe" target <"$work/target.in" >"$work/target.out" 2>&1 &
target_pid=$!
exec 6>"$work/target.in"
wait_for 90 "the probe's target window" grep -q ready "$work/target.out"

echo "== start-up: the About page, then Windows Control after 5 s"
start_snaplark
shown_at=$SECONDS
page_is 3 || fail "the first page is $(active_page), not About"
text_is "${id[StaticText5]}" "Snaplark version 20030512a" || fail "version label: $(control_text "${id[StaticText5]}")"
text_is "${id[DirectoryName]}" "$(windows_path "$app")" || fail "Save To without a settings file: $(control_text "${id[DirectoryName]}")"
wait_for 30 "the Windows Control page" page_is 0
[ $((SECONDS - shown_at)) -ge 4 ] || fail "Windows Control came after $((SECONDS - shown_at)) s"

echo "== the window list and placement"
item=$(controls | awk '$1 == "item" && / Probe target$/ { print $4, $5, $6, $7; exit }')
[ -n "$item" ] || fail "the window list does not show the target: $(controls | grep '^item')"
screenshot windows-control
# shellcheck disable=SC2086
click_rect $item
read -r left top width height < <(probe rect "Probe target")
placement_is() {
  text_is "${id[LabeledEdit1]}" "$1" && text_is "${id[LabeledEdit2]}" "$2" &&
    text_is "${id[LabeledEdit3]}" "$3" && text_is "${id[LabeledEdit4]}" "$4"
}
wait_for 10 "the target's place in the fields" placement_is "$top" "$left" "$width" "$height"
target_at() { [ "$(probe rect "Probe target")" = "$*" ]; }
type_into "${id[LabeledEdit1]}" 300
# Tab moves on to Left with its text selected, so typing replaces it.
xdotool key Tab
xdotool type --delay 40 -- 200
click_control "${id[Button1]}"
wait_for 10 "Reposition to (200, 300)" target_at 200 300 "$width" "$height"
type_into "${id[LabeledEdit3]}" 400
type_into "${id[LabeledEdit4]}" 300
click_control "${id[Button2]}"
wait_for 10 "Resize to 400 x 300" target_at 200 300 400 300
wait_for 10 "the fields follow" placement_is 300 200 400 300
# A letter typed into a numeric field never reaches it.
type_into "${id[LabeledEdit1]}" "3x5"
wait_for 10 "the Top field to read 35, its letter refused" text_is "${id[LabeledEdit1]}" 35

echo "== Application and Desktop captures into the preview, the save dialog"
show_page 2
! preview_shows_picture || fail "the preview shows a picture before any capture"
control_enabled "${id[SaveButton]}" || fail "Save is disabled without auto-save"
click_control "${id[CaptureCurrentButton]}"
wait_for 20 "the Application capture in the preview" preview_shows_picture
screenshot capture-control
click_control "${id[DesktopButton]}"
wait_for 20 "the main window back after the Desktop capture" window_shown
wait_for 20 "the Desktop capture in the preview" preview_shows_picture
click_control "${id[SaveButton]}"
wait_for 30 "the save dialog" dialog_open "Save As"
xdotool type --delay 30 -- "$(windows_path "$shots/desk")"
xdotool key Return
wait_for_file "$shots/desk.jpg"
[ "$(identify -format '%m %w %h' "$shots/desk.jpg")" = "JPEG 1280 1024" ] ||
  fail "desk.jpg is $(identify -format '%m %w %h' "$shots/desk.jpg")"
wait_for 10 "Save To follows the saved file" text_is "${id[DirectoryName]}" "$(windows_path "$shots")"

echo "== the settings file written on exit"
show_page 3
screenshot about
show_page 1
screenshot save-settings
stop_snaplark
tr -d '\0\r' <"$app/snaplark.INI" | grep -qx '\[Save\]' || fail "no [Save] section: $(cat -v "$app/snaplark.INI")"
location=$(tr -d '\0\r' <"$app/snaplark.INI" | sed -n 's/^Location=//p')
[ "$location" = "$(windows_path "$shots")" ] || fail "Location=$location"

echo "== the error box for a folder that cannot be written"
missing=$(windows_path "$work/missing/folder")
printf '[Save]\r\nLocation=%s\r\n' "$missing" >"$app/snaplark.INI"
start_snaplark
text_is "${id[DirectoryName]}" "$missing" || fail "Save To from the settings file: $(control_text "${id[DirectoryName]}")"
show_page 1
click_control "${id[AutoSave]}"
wait_for 10 "Auto Save ticked" checked "${id[AutoSave]}"
control_enabled "${id[Multiple]}" || fail "Multiple stays disabled with Auto Save ticked"
show_page 2
type_into "${id[LabeledEdit5]}" 3
click_control "${id[GrabRegionButton]}"
pointer_to_target_button
wait_for 30 "the error box" dialog_open Snaplark
message=$(dialog_text Snaplark)
expected="Cannot create file $missing\\$(button_capture_name 0)."
[ "$message" = "$expected" ] || fail "error box: '$message', expected '$expected'"
click_dialog_button Snaplark OK
# The failed step leaves the sequence armed, the main window hidden: Pause ends it.
# Hot keys reach a Wine program while a Wine window has the X focus.
! window_shown || fail "the main window came back before Pause"
xdotool windowactivate --sync "$(x_window "Probe target")"
xdotool key Pause
wait_for 20 "the main window back after Pause" window_shown
[ ! -e "$work/missing" ] || fail "the failed save left something behind"
# Leaving the About page within its 5 s cancelled the switch for good.
page_is 2 || fail "the page changed by itself to $(active_page)"

echo "== a delayed Region capture with auto-save under its automatic name"
show_page 1
type_into "${id[DirectoryName]}" "$(windows_path "$shots")"
xdotool key Return
show_page 2
click_control "${id[GrabRegionButton]}"
pointer_to_target_button
name=$(button_capture_name 1)
wait_for_file "$shots/$name"
[ "$(identify -format '%m' "$shots/$name")" = JPEG ] || fail "$name is no JPEG"
wait_for 20 "the main window back after the Region capture" window_shown

echo "== an Object capture of a standard button"
click_control "${id[GrabObject]}"
pointer_to_target_button
name=$(button_capture_name 2)
wait_for_file "$shots/$name"
wait_for 20 "the main window back after the Object capture" window_shown

echo "== repeat until Pause"
show_page 1
click_control "${id[Multiple]}"
wait_for 10 "Multiple ticked" checked "${id[Multiple]}"
show_page 2
click_control "${id[GrabRegionButton]}"
wait_for 20 "the repeat notice" dialog_open Snaplark
dialog_text Snaplark | grep -q "Press Pause/Break Key to finish" || fail "repeat notice: $(dialog_text Snaplark)"
click_dialog_button Snaplark OK
pointer_to_target_button
wait_for_file "$shots/$(button_capture_name 3)"
wait_for_file "$shots/$(button_capture_name 4)"
xdotool windowactivate --sync "$(x_window "Probe target")"
xdotool key Pause
wait_for 20 "the main window back after Pause" window_shown
count=$(ls "$shots" | wc -l)
sleep 4  # longer than the 3 s delay: no further capture comes
[ "$(ls "$shots" | wc -l)" = "$count" ] || fail "captures went on after Pause"

echo "== armed for the hot key: no capture until a key, Pause disarms"
# Wine delivers only the release of Print Screen, and hot keys fire on the
# press, so Print Screen itself cannot be pressed here (docs/PLATFORMS.md).
show_page 1
click_control "${id[Multiple]}"
wait_for 10 "Multiple unticked" eval '! checked "${id[Multiple]}"'
show_page 2
click_control "${id[RadioButton2]}"
wait_for 10 "Hot Key mode" checked "${id[RadioButton2]}"
control_enabled "${id[LabeledEdit5]}" && fail "the delay stays enabled in Hot Key mode"
click_control "${id[GrabWindowButton]}"
wait_for 20 "the main window hidden" eval '! window_shown'
pointer_to_target_button
sleep 4  # longer than any delay: armed by hot key, nothing is captured meanwhile
[ "$(ls "$shots" | wc -l)" = "$count" ] || fail "a capture came without a key"
xdotool windowactivate --sync "$(x_window "Probe target")"
xdotool key Pause
wait_for 20 "the main window back after Pause" window_shown
[ "$(ls "$shots" | wc -l)" = "$count" ] || fail "Pause took a capture"

echo "== armed for the hot key: Print Screen's message captures the window under the pointer"
click_control "${id[GrabWindowButton]}"
wait_for 20 "the main window hidden" eval '! window_shown'
pointer_to_target_button
probe print-key || fail "no hot-key window to post Print Screen's message to"
wait_for 20 "a capture after Print Screen" eval '[ "$(ls "$shots" | wc -l)" -gt "$count" ]'
wait_for 20 "the main window back after the Print Screen capture" window_shown
newest=$(ls -t "$shots" | head -n1)
# A window capture names the window's size at position 0, 0.
target=$(probe rect "Probe target" | awk '{ printf "x0000_y0000_w%04d_h%04d", $3, $4 }')
case "$newest" in *"$target.jpg") ;; *) fail "Print Screen saved $newest, not the target window ($target)" ;; esac

echo "== a settings file that cannot be written: the error box at exit"
rm -f "$app/snaplark.INI"
mkdir "$app/snaplark.INI"  # a folder in its place: the write fails whoever runs the test
probe close Snaplark >/dev/null || fail "no main window to close"
wait_for 30 "the error box at exit" dialog_open Snaplark
message=$(dialog_text Snaplark)
expected="Unable to write to $(windows_path "$app/snaplark.INI")."
[ "$message" = "$expected" ] || fail "error box at exit: '$message', expected '$expected'"
click_dialog_button Snaplark OK
wait_for 30 "snaplark.exe to end" process_ended "$snaplark_pid"
wait "$snaplark_pid" || fail "snaplark.exe ended with $? after the failed write"
snaplark_pid=
echo "PASS"
