#!/usr/bin/env bash
# Builds the two Debian packages from a finished build folder, unpacks them into a scratch root
# and runs what they install from there; checks the service unit where systemd-analyze is.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
root="$work/root"
for package in "$work"/out/*.deb; do
  echo "package: $(dpkg-deb -f "$package" Package) $(dpkg-deb -f "$package" Version)"
  dpkg-deb -x "$package" "$root"
done
test -x "$root/usr/bin/drawdesk-backoffice"
"$root/usr/bin/drawdesk-backoffice" --help | grep -q "drawdesk-backoffice serve"
unit="$root/usr/lib/systemd/system/drawdesk-backoffice.service"
grep -q '^NoNewPrivileges=yes' "$unit"
grep -q '^ProtectSystem=strict' "$unit"
grep -q '^PrivateTmp=yes' "$unit"
if [ -x "$root/usr/bin/drawdesk" ]; then
  version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/drawdesk" --version)
  echo "drawdesk --version: $version"
  [ -n "$version" ]
  test -f "$root/usr/share/applications/drawdesk.desktop"
  test -f "$root/usr/share/icons/hicolor/scalable/apps/drawdesk.svg"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/drawdesk.desktop"
  fi
fi
if command -v systemd-analyze >/dev/null; then
  # This machine's own units and tools, with the program from the unpacked package.
  sed "s|/usr/bin/drawdesk-backoffice|$root/usr/bin/drawdesk-backoffice|" "$unit" \
    > "$work/drawdesk-backoffice.service"
  systemd-analyze verify "$work/drawdesk-backoffice.service"
fi
echo "packages: ok"
