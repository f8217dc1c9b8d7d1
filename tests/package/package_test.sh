#!/usr/bin/env bash
# Builds the Debian package with cpack, unpacks it with dpkg -x into a scratch
# root and checks it as a user's system would meet it: the files in their
# places, every library the programs need declared as a dependency, the
# desktop entry, metainfo and man page passing their validators, the icons at
# their sizes, and the program run from the scratch root with the build tree
# hidden: --version, convert, list and bash completion on a private X server,
# and the window's start-up.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR
# Exits 77 (skipped) only when a tool it needs is not installed;
# scripts/setup --dev installs them all.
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

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man readelf \
            Xvfb openbox xdotool xmessage; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup --dev)"; exit 77; }
done

# The package.
(cd "$work" && cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/cpack") \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { cat "$work/cpack.log"; fail "no single .deb made"; }
deb=${debs[0]}
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = snaplark ] || fail "package name: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture: $(field Architecture)"
# Every file belongs to root, as installed files do.
if dpkg-deb --contents "$deb" | awk '{ print $2 }' | grep -v -x 'root/root' >&2; then
  fail "files not owned by root/root"
fi

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/snaplark usr/lib/snaplark/libsnaplark_core.so usr/lib/snaplark/libsnaplark_x11.so \
            usr/lib/snaplark/libsnaplark_window.so usr/lib/snaplark/snaplark-atspi-query \
            usr/lib/snaplark/snaplark-clipboard \
            usr/share/applications/snaplark.desktop usr/share/metainfo/io.github.snaplark.Snaplark.metainfo.xml \
            usr/share/man/man1/snaplark.1 usr/share/bash-completion/completions/snaplark \
            usr/share/icons/hicolor/scalable/apps/snaplark.svg; do
  [ -f "$root/$file" ] || fail "not in the package: /$file"
done
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The PNG icons, each of its size (width and height from the IHDR chunk).
for size in 16 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/snaplark.png"
  [ -f "$png" ] || fail "not in the package: the ${size}x${size} icon"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$dims" = "$size $size" ] || fail "the ${size}x${size} icon is $dims"
done

# Nothing from the build tree, and no fake backend.
for file in "$root"/usr/bin/* "$root"/usr/lib/snaplark/*; do
  if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -q -F "$build_dir"; then
    fail "build-tree search path in $file"
  fi
done
if nm -C --defined-only "$root"/usr/bin/snaplark "$root"/usr/lib/snaplark/*.so 2>/dev/null | grep -q FakePlatform; then
  fail "the fake backend is in the package"
fi

# Depends names the package of every library that an installed program or
# library loads by name, apart from our own private ones.
depends=$(field Depends | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' | sort -u)
owner_of() {
  local path
  for path in "$1" "${1#/usr}" "/usr$1"; do
    dpkg-query --search "$path" 2>/dev/null | head -n1 | cut -d: -f1 && return 0
  done
  return 1
}
for file in "$root"/usr/bin/snaplark "$root"/usr/lib/snaplark/*; do
  while read -r library path; do
    case $path in "$root"/*) continue ;; esac
    [ -n "$path" ] || fail "$(basename "$file") needs $library, which is not found"
    package=$(owner_of "$(readlink -f "$path")") || fail "no package owns $path"
    grep -q -x -F "$package" <<<"$depends" ||
      fail "$(basename "$file") needs $library from $package, which Depends does not name: $(field Depends)"
  done < <(ldd "$file" | awk -v needed="$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')" '
             BEGIN { split(needed, list, " "); for (i in list) wanted[list[i]] = 1 }
             $1 in wanted { print $1, ($2 == "=>" && $3 != "not" ? $3 : "") }')
done

# scripts/setup without a level installs what running needs: all of that.
runtime=$("$source_dir/scripts/setup" --list)
for package in $depends $(field Recommends | tr ',' ' '); do
  grep -q -x -F "$package" <<<"$runtime" ||
    fail "the package needs $package, which scripts/setup (the runtime level) does not install"
done

# The validators.
share="$root/usr/share"
desktop-file-validate "$share/applications/snaplark.desktop" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log"; fail "desktop-file-validate"; }
if grep -E ': (error|warning):' "$work/desktop.log"; then fail "desktop-file-validate warns"; fi
metainfo="$share/metainfo/io.github.snaplark.Snaplark.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1 ||
  { cat "$work/metainfo.log"; fail "appstreamcli validate"; }
# The whole tree as a software centre reads it: metainfo, desktop entry and
# icon together.
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 ||
  { cat "$work/tree.log"; fail "appstreamcli validate-tree"; }
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = snaplark.desktop ] || fail "the metainfo launches '$launchable'"
grep -q -x 'Icon=snaplark' "$share/applications/snaplark.desktop" || fail "the desktop entry's icon is not snaplark"
grep -q -x 'Exec=snaplark' "$share/applications/snaplark.desktop" || fail "the desktop entry does not run snaplark"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$share/man/man1/snaplark.1" \
  >"$work/man.txt" 2>"$work/man.log" || { cat "$work/man.log"; fail "man -l"; }
[ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the man page renders with warnings"; }
grep -q 'snaplark capture desktop' "$work/man.txt" || fail "the man page lacks its synopsis"

# The rest runs with the build tree hidden, when a private mount namespace can
# be had, on a private X server with a window manager.
. "$source_dir/tests/support/private-desktop.sh"
choose_build_tree_hiding
start_private_desktop

installed="$root/usr/bin/snaplark"
{
  installed_script_start
  cat <<SCRIPT
"$installed" --version | grep -q -x 'Snaplark version 20030512a'
SCRIPT
  installed_script_converts "$installed"
  cat <<SCRIPT
id=\$("$installed" list | grep 'a window to list' | cut -d' ' -f1)
[ -n "\$id" ]
# Bash completion, as installed, offers that window's id from the
# installed program's list.
completions=\$(bash -c '
  source "$root/usr/share/bash-completion/completions/snaplark"
  COMP_WORDS=(snaplark capture window ""); COMP_CWORD=3
  _snaplark "$installed"; printf "%s\n" "\${COMPREPLY[@]}"')
grep -q -x -F "\$id" <<<"\$completions" || { echo "completion offered: \$completions"; exit 1; }
# The window opens from the unpacked package.
SCRIPT
  installed_script_window_opens "$installed"
} >"$work/run.sh"
run_installed_script "$work/run.sh" "the packaged program"
echo "package: $(basename "$deb"), Depends: $(field Depends)"
