#!/usr/bin/env bash
# Installs the built program for the desktop: the program and its GStreamer plugins under
# $PREFIX/lib/korvi, a command in $PREFIX/bin, a desktop entry, and the icon in the usual PNG sizes.
# PREFIX defaults to ~/.local; BUILD_DIR to build.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix="${PREFIX:-$HOME/.local}"
build_dir="${BUILD_DIR:-build}"
icon_svg="ui/assets/artwork/korvi-icon.svg"

if [ ! -x "$build_dir/korvi" ]; then
  echo "install: $build_dir/korvi is missing; run make build first" >&2
  exit 1
fi

lib_dir="$prefix/lib/korvi"
install -d "$lib_dir" "$prefix/bin" "$prefix/share/applications"
install -m 755 "$build_dir/korvi" "$lib_dir/korvi"
# The program finds its plugins next to itself.
rm -rf "$lib_dir/gstreamer-plugins"
if [ -d "$build_dir/gstreamer-plugins" ]; then
  cp -R "$build_dir/gstreamer-plugins" "$lib_dir/gstreamer-plugins"
fi
ln -sfn "../lib/korvi/korvi" "$prefix/bin/korvi"

icons="$prefix/share/icons/hicolor"
for size in 16 24 32 48 64 128 256; do
  install -d "$icons/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" -o "$icons/${size}x${size}/apps/korvi.png" "$icon_svg"
done

# Exec takes a quoted path with ", `, $ and \ escaped, so a prefix with spaces still works.
exec_path="$prefix/bin/korvi"
exec_path="${exec_path//\\/\\\\\\\\}"
exec_path="${exec_path//\"/\\\\\"}"
exec_path="${exec_path//\`/\\\\\`}"
exec_path="${exec_path//\$/\\\\\$}"
entry="$prefix/share/applications/korvi.desktop"
cat >"$entry" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Korvi
Comment=A lightweight basketball video tagging application.
Exec="$exec_path"
Icon=korvi
Terminal=false
Categories=AudioVideo;Video;Sports;
DESKTOP
chmod 644 "$entry"

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate --no-hints "$entry"
fi
# Desktop caches are a convenience: a missing tool or an unwritable cache is no failure.
if command -v gtk-update-icon-cache >/dev/null 2>&1; then
  gtk-update-icon-cache -q -t -f "$icons" 2>/dev/null || true
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
fi
echo "Installed Korvi into $prefix"
