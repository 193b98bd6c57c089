#!/usr/bin/env bash
# make install's script into a fresh prefix (with a space and a "$" in it): the program and its
# plugins, the command link, a valid desktop entry whose Exec names the installed program, and
# the icon at every size.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="${BUILD_DIR:-$source_dir/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/my \$prefix"

passed=0
failed=0
check() {
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
png_width_height() {
  local bytes
  read -r -a bytes <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$((bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]))x$((bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7]))"
}

HOME="$work/home" PREFIX="$prefix" BUILD_DIR="$build_dir" bash "$source_dir/scripts/install.sh" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "0 passed, 1 failed"; exit 1; }

check "program installed" test -x "$prefix/lib/korvi/korvi"
check "command link reaches the program" test "$(readlink -f "$prefix/bin/korvi")" = "$(readlink -f "$prefix/lib/korvi/korvi")"
if [ -d "$build_dir/gstreamer-plugins" ]; then
  check "plugins beside the program" diff -r "$build_dir/gstreamer-plugins" "$prefix/lib/korvi/gstreamer-plugins"
fi

entry="$prefix/share/applications/korvi.desktop"
check "desktop entry is valid" desktop-file-validate --no-hints "$entry"
for line in "Type=Application" "Name=Korvi" "Comment=A lightweight basketball video tagging application." \
  "Icon=korvi" "Categories=AudioVideo;Video;Sports;" "Exec=\"$work/my \\\\\$prefix/bin/korvi\""; do
  check "desktop entry line $line" grep -qxF "$line" "$entry"
done

for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/korvi.png"
  check "icon ${size}x${size}" test "$(png_width_height "$icon")" = "${size}x${size}"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
