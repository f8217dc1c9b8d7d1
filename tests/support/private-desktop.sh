# Sourced by the installation tests. Needs $work (a scratch folder), $source_dir,
# a `pids` array (what is started is appended, for the caller's cleanup) and a
# `fail` function.

# hide: the command prefix that runs a script in a private mount namespace,
# where the build tree can be hidden (as root, or with user namespaces); empty
# when none can be had.
choose_build_tree_hiding() {
  hide=()
  if unshare --mount --map-root-user true 2>/dev/null; then
    hide=(unshare --mount --map-root-user)
  elif unshare --mount true 2>/dev/null; then
    hide=(unshare --mount)
  else
    echo "note: no private mount namespace; the build tree stays visible"
  fi
}

# One try at a private X server with a window manager, both answering; DISPLAY
# names it. Fails (and stops what it started) when either does not come up.
try_private_desktop() {
  local numbers="$work/displayfd.$1" display=
  exec 3<>"$numbers"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  local xvfb=$!
  exec 3>&-
  pids+=($xvfb)
  for _ in $(seq 100); do
    display=$(head -n1 "$numbers" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || { kill $xvfb 2>/dev/null; return 1; }
  export DISPLAY=":$display"
  "$source_dir"/tests/support/wait-for-display || { kill $xvfb 2>/dev/null; return 1; }
  openbox --config-file "$source_dir/tests/support/openbox-rc.xml" >"$work/openbox.log" 2>&1 &
  local wm=$!
  pids+=($wm)
  "$source_dir/tests/support/wait-for-window-manager" || { kill $wm $xvfb 2>/dev/null; return 1; }
}

# A private desktop with one window to list. A display number just given up by
# a server still shutting down can catch the first clients of the next one,
# so a failed start is tried again on a fresh server, and said.
start_private_desktop() {
  local attempt
  for attempt in 1 2 3; do
    try_private_desktop $attempt && break
    echo "note: the private desktop did not come up (try $attempt):"
    cat "$work/xvfb.log" "$work/openbox.log" 2>/dev/null
    [ $attempt -lt 3 ] || fail "no private desktop after 3 tries"
  done
  xmessage -title "a window to list" "a window to list" &
  pids+=($!)
}

# Parts of the script (run.sh) that checks an installed program with the build
# tree hidden. Each prints script text; $build_dir and $work are the caller's.

# The build tree hidden under HIDE_BUILD, and checked to be.
installed_script_start() {
  cat <<SCRIPT
set -euo pipefail
if [ -n "\${HIDE_BUILD:-}" ]; then mount -t tmpfs tmpfs "$build_dir"; fi
[ -z "\${HIDE_BUILD:-}" ] || [ -z "\$(ls -A "$build_dir")" ] || { echo "build tree still visible"; exit 1; }
SCRIPT
}

# PROGRAM converts a small PPM through our reader and its BMP back through
# Qt's (in the window module), to the same GIF.
installed_script_converts() {
  cat <<SCRIPT
printf 'P6\n3 2\n255\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12' >"$work/in.ppm"
"$1" convert "$work/in.ppm" "$work/out.gif"
"$1" convert "$work/in.ppm" "$work/out.bmp"
# BMP is read through Qt, in the window module.
"$1" convert "$work/out.bmp" "$work/again.gif"
cmp "$work/out.gif" "$work/again.gif"
for _ in \$(seq 300); do "$1" list | grep -q 'a window to list' && break; sleep 0.1; done
"$1" list | grep -q 'a window to list' || { echo "the window to list is not listed"; exit 1; }
SCRIPT
}

# PROGRAM's window opens.
installed_script_window_opens() {
  cat <<SCRIPT
"$1" >"$work/window.log" 2>&1 &
window_pid=\$!
for _ in \$(seq 300); do
  xdotool search --onlyvisible --name '^Snaplark\$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Snaplark\$' >/dev/null || { cat "$work/window.log"; exit 1; }
kill \$window_pid
wait \$window_pid || true
SCRIPT
}

# Runs SCRIPT with the build tree hidden when it can be; WHAT names it in a failure.
run_installed_script() {
  if [ ${#hide[@]} -gt 0 ]; then
    HIDE_BUILD=1 "${hide[@]}" bash ${TRACE:+-x} "$1" || fail "$2 (build tree hidden)"
  else
    bash "$1" || fail "$2"
  fi
}
