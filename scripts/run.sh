#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the back office on loopback with a demo
# database, and opens the terminal full screen against it. Extra arguments go to the terminal
# (for example --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target drawdesk drawdesk-backoffice

port="${DRAWDESK_PORT:-8470}"
data="${XDG_DATA_HOME:-$HOME/.local/share}/drawdesk-demo"
mkdir -p "$data"
log="$data/backoffice.log"
db="$data/backoffice.sqlite"
backoffice_cli=./build/backoffice/drawdesk-backoffice

# The demo retailer's password is printed when the demo database is made; on later runs a new
# one is set, so the password on screen is always the one that works.
if [ -f "$db" ] && "$backoffice_cli" retailer show --db "$db" --id 1001 >/dev/null 2>&1; then
  password=$(head -c 9 /dev/urandom | base64 | tr '+/' 'xy')
  printf '%s\n' "$password" | "$backoffice_cli" retailer password --db "$db" --id 1001 >/dev/null
  echo "demo retailer: 1001 password: $password"
fi

"$backoffice_cli" serve --port "$port" --db "$db" --demo --always-open >"$log" 2>&1 &
backoffice=$!
trap 'kill "$backoffice" 2>/dev/null || true; wait "$backoffice" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  grep -q 'listening on' "$log" 2>/dev/null && break
  kill -0 "$backoffice" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
grep -q 'listening on' "$log" || { echo "the back office did not start; see $log" >&2; exit 1; }
grep 'demo retailer: .* password: ' "$log" || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the terminal needs a desktop session (DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi
./build/src/app/drawdesk --backoffice "http://127.0.0.1:$port" "$@"
