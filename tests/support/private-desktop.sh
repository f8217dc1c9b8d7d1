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

# A private X server with a window manager and one window to list; DISPLAY
# names it.
start_private_desktop() {
  exec 3<>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  local display=
  for _ in $(seq 100); do
    display=$(head -n1 "$work/displayfd" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || fail "Xvfb did not start"
  export DISPLAY=":$display"
  openbox --config-file "$source_dir/tests/support/openbox-rc.xml" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  xmessage -title "a window to list" "a window to list" &
  pids+=($!)
}
