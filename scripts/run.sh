#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts the back office on loopback with a demo
# database, and opens the terminal full screen against it, on the login screen with the demo
# retailer's id filled in. The demo retailer's id and password are the last lines printed
# before the window opens. Extra arguments go to the terminal (for example --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."

port="${DRAWDESK_PORT:-8470}"
data="${XDG_DATA_HOME:-$HOME/.local/share}/drawdesk-demo"
mkdir -p "$data"
# The folder holds the database and the server's log, which shows the demo password: the
# user's own.
chmod 700 "$data"
# One demo per user: the lock is held until this script ends (a terminal started some other
# way is refused by the terminal itself, with the same words).
exec 9>"$data/run.lock"
if ! flock -n 9; then
  echo "DrawDesk is already running" >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target drawdesk drawdesk-backoffice

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the terminal needs a desktop session (DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi

log="$data/backoffice.log"
db="$data/backoffice.sqlite"
backoffice_cli=./build/backoffice/drawdesk-backoffice
retailer=1001

# The demo retailer's password is printed when the demo database is made; on later runs a new
# one is set, so the password shown is always the one that works.
password=""
if [ -f "$db" ] && "$backoffice_cli" retailer show --db "$db" --id "$retailer" >/dev/null 2>&1; then
  password=$(head -c 9 /dev/urandom | base64 | tr '+/' 'xy')
  printf '%s\n' "$password" | "$backoffice_cli" retailer password --db "$db" --id "$retailer" >/dev/null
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
if [ -z "$password" ]; then
  password=$(sed -n 's/^demo retailer: [^ ]* password: //p' "$log" | head -n 1)
fi

echo
echo "Demo retailer id: $retailer"
echo "Demo password:    $password"
./build/src/app/drawdesk --backoffice "http://127.0.0.1:$port" --set "login.retailer=$retailer" "$@"
