#!/usr/bin/env bash
# Read throughput of the back office against nginx serving the very same reply body as a static
# file, on this machine, with the same load generator (wrk) and the same connection count.
#   bench/backoffice/reads-vs-nginx.sh [BUILD_DIR] [CONNECTIONS] [SECONDS] [DB]
# DB: a database for the back office (default: a fresh SQLite file; a PostgreSQL URI works too).
# Prints requests/s of balance and last results for both servers and the back office's share.
# Everything runs on loopback in a scratch folder that is removed at the end.
set -euo pipefail
build=${1:-build}
connections=${2:-64}
seconds=${3:-5}
db=${4:-}
binary="$build/backoffice/drawdesk-backoffice"
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 1; }
command -v wrk >/dev/null && command -v nginx >/dev/null ||
    { echo "needs wrk and nginx (apt-get install wrk nginx)" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

db=${db:-$work/bench.db}
"$binary" agent add --db "$db" --id AG >/dev/null
echo pw | "$binary" retailer add --db "$db" --id R1 --agent AG --balance 100000 >/dev/null
"$binary" serve --port 0 --db "$db" --always-open --threads "$(nproc)" \
    >"$work/serve.out" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do grep -q '^listening on' "$work/serve.out" && break; sleep 0.1; done
bo_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/serve.out")
[ -n "$bo_port" ] || { echo "the back office did not start" >&2; exit 1; }
bo="http://127.0.0.1:$bo_port"
# The polls carry the session cookie, as a terminal's do: without it they are refused.
cookie=$(curl -sf -D - -o /dev/null \
    "$bo/card16/Home/LoginClient/?username=R1&password=pw&IMEIno=bench&mobiledesc=1" |
    sed -n 's/^[Ss]et-[Cc]ookie: *\([^;]*\).*/\1/p')
[ -n "$cookie" ] || { echo "the sign-in set no session cookie" >&2; exit 1; }

balance="/card16/Home/GetSP_GET_POINT_BALANCE/?username=R1"
results="/card16/Home/Fun_sp_last5result_Mobile/?RETAILERID=R1"
mkdir -p "$work/static"
curl -sf -H "Cookie: $cookie" "$bo$balance" >"$work/static/balance.json"
curl -sf -H "Cookie: $cookie" "$bo$results" >"$work/static/results.json"
grep -q BALANCE_POINTS "$work/static/balance.json" ||
    { echo "the balance poll was refused" >&2; exit 1; }

nginx_port=$(free_port)
cat >"$work/nginx.conf" <<EOF
daemon off;
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
$( [ "$(id -u)" -eq 0 ] && echo "user root;" )
events { worker_connections 4096; }
http {
    access_log off;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/static;
        default_type "application/json; charset=utf-8";
        location = /card16/Home/GetSP_GET_POINT_BALANCE/ { try_files /balance.json =404; }
        location = /card16/Home/Fun_sp_last5result_Mobile/ { try_files /results.json =404; }
    }
}
EOF
nginx -c "$work/nginx.conf" -p "$work" &
pids+=($!)
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$nginx_port$balance" >/dev/null && break; sleep 0.1; done
cmp -s <(curl -sf "http://127.0.0.1:$nginx_port$balance") "$work/static/balance.json" ||
    { echo "nginx does not serve the body" >&2; exit 1; }

threads=$(( $(nproc) < connections ? $(nproc) : connections ))
rate() {
    wrk -t"$threads" -c"$connections" -d"${seconds}s" -H "Cookie: $cookie" "$1" |
        sed -n 's/^Requests\/sec: *//p'
}
printf '%-14s %14s %14s %8s\n' call back-office nginx share
for call in balance results; do
    path=${!call}
    ours=$(rate "$bo$path")
    theirs=$(rate "http://127.0.0.1:$nginx_port$path")
    printf '%-14s %14.0f %14.0f %8.2f\n' "$call" "$ours" "$theirs" \
        "$(echo "$ours / $theirs" | bc -l)"
done
echo "($connections connections, ${seconds}s each, wrk -t$threads, $(nproc) cores)"
