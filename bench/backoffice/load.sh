#!/usr/bin/env bash
# N simulated terminals against a fresh back office on this machine (bench_backoffice_load).
#   bench/backoffice/load.sh [BUILD_DIR] [TERMINALS] [SECONDS] [DB] [-- more generator options]
# DB: default a fresh SQLite file; a PostgreSQL URI whose database is empty works too.
# Creates retailers R0..R99 (password "pw"), starts `serve --always-open`, runs the generator
# and stops the server. Loopback only, bounded by SECONDS.
set -euo pipefail
build=${1:-build}
terminals=${2:-10000}
seconds=${3:-20}
db=${4:-}
shift $(( $# < 4 ? $# : 4 ))
[ "${1:-}" = "--" ] && shift
binary="$build/backoffice/drawdesk-backoffice"
generator="$build/bench/backoffice/bench_backoffice_load"
[ -x "$binary" ] && [ -x "$generator" ] || { echo "build first ($binary, $generator)" >&2; exit 1; }
retailers=100

work=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Each terminal is one connection on both sides.
ulimit -n "$(ulimit -Hn)"

db=${db:-$work/load.db}
"$binary" agent add --db "$db" --id AG >/dev/null
for r in $(seq 0 $((retailers - 1))); do
    echo pw | "$binary" retailer add --db "$db" --id "R$r" --agent AG --balance 100000000 >/dev/null
done
"$binary" serve --port 0 --db "$db" --always-open >"$work/serve.out" 2>/dev/null &
server=$!
for _ in $(seq 100); do grep -q '^listening on' "$work/serve.out" && break; sleep 0.1; done
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/serve.out")
[ -n "$port" ] || { echo "the back office did not start" >&2; exit 1; }
"$generator" --port "$port" --retailers "$retailers" --password pw --terminals "$terminals" \
    --seconds "$seconds" --server-pid "$server" "$@"
