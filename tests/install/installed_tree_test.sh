#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program
# from there, with the build tree hidden (an empty tmpfs mounted over it in a
# private mount namespace), so nothing can come from the build tree:
# --version, convert, list on a private X server, and the window's start-up.
# Usage: installed_tree_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
installed="$prefix/bin/snaplark"
for file in bin/snaplark lib/snaplark/libsnaplark_core.so lib/snaplark/libsnaplark_x11.so lib/snaplark/libsnaplark_window.so \
            lib/snaplark/snaplark-atspi-query lib/snaplark/snaplark-clipboard; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
# Nothing installed looks for files in the build tree: no build-tree RPATH or
# RUNPATH (the run below, with the build tree hidden, shows the rest); and no
# fake backend.
for file in "$prefix"/bin/* "$prefix"/lib/snaplark/*; do
  if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -q -F "$build_dir"; then
    fail "build-tree search path in $file"
  fi
done
if nm -C --defined-only "$installed" "$prefix"/lib/snaplark/*.so | grep -q FakePlatform; then
  fail "the fake backend is installed"
fi

# The rest runs with the build tree hidden, when a private mount namespace can
# be had, on a private X server with a window manager.
. "$source_dir/tests/support/private-desktop.sh"
choose_build_tree_hiding
start_private_desktop

{
  installed_script_start
  cat <<SCRIPT
"$installed" --version
SCRIPT
  installed_script_converts "$installed"
  cat <<SCRIPT
"$installed" list | grep -q 'a window to list'
# The clipboard's helper comes from the installed tree and serves after the
# program has ended; taking the clipboard back ends it.
"$installed" capture desktop -c
xclip -selection clipboard -t TARGETS -o | grep -qx image/png
echo done | xclip -selection clipboard
# The window opens from the installed tree.
SCRIPT
  installed_script_window_opens "$installed"
} >"$work/run.sh"
run_installed_script "$work/run.sh" "the installed program"
