#!/usr/bin/env bash
# Durable saves on PostgreSQL against pgbench's TPC-B on the same cluster, on this machine.
#   bench/backoffice/saves-vs-pgbench.sh [BUILD_DIR] [RUNS]
# Starts a throwaway cluster (scripts/pg-cluster.sh, fsync on) and, RUNS times (default 3),
# runs pgbench on freshly initialised tables (`pgbench -i -s 10`, then `-c 64 -j 8 -T 8`) and
# right after it our save bench (ticket number plus save, 64 keep-alive clients) on a fresh
# schema, so that each ratio compares the two on the same disk at the same moment. Prints
# each run's figures and ratio, then min / median / max of the ratios; the cluster is removed
# at the end.
set -euo pipefail
build=${1:-build}
runs=${2:-3}
bench="$build/bench/backoffice/bench_backoffice"
[ -x "$bench" ] || { echo "no $bench: build first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
bin=$(find /usr/lib/postgresql -maxdepth 2 -name bin -type d | sort -V | tail -1)
[ -x "$bin/pgbench" ] || { echo "needs pgbench (apt-get install postgresql)" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
    bash "$here/../../scripts/pg-cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
uri=$(bash "$here/../../scripts/pg-cluster.sh" start "$work/pg")
host=$(readlink -f "$work/pg")
pg=(-h "$host" -U drawdesk)
export PGOPTIONS="-c client_min_messages=warning"

ratios=()
for run in $(seq "$runs"); do
    "$bin/pgbench" "${pg[@]}" -i -s 10 -q drawdesk >/dev/null 2>&1
    tps=$("$bin/pgbench" "${pg[@]}" -c 64 -j 8 -T 8 drawdesk 2>/dev/null |
        sed -n 's/^tps = \([0-9.]*\) .*/\1/p' | tail -1)
    schema="saves$run"
    "$bin/psql" "${pg[@]}" -q -d drawdesk -c "DROP SCHEMA IF EXISTS $schema CASCADE; CREATE SCHEMA $schema"
    saves=$(DRAWDESK_BENCH_DB="$uri&options=-csearch_path%3D$schema" "$bench" \
        --benchmark_filter='SaveTicket.*threads:64$' --benchmark_min_time=2 \
        --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys; print("%.0f" % json.load(sys.stdin)["benchmarks"][0]["items_per_second"])')
    "$bin/psql" "${pg[@]}" -q -d drawdesk -c "DROP SCHEMA $schema CASCADE"
    ratio=$(python3 -c "print('%.2f' % ($saves / $tps))")
    ratios+=("$ratio")
    printf 'run %d: pgbench %.0f tps, saves %s tickets/s at 64 clients: %sx\n' \
        "$run" "$tps" "$saves" "$ratio"
done
python3 -c '
import statistics, sys
r = sorted(float(x) for x in sys.argv[1:])
print("ratio min / median / max: %.2f / %.2f / %.2f" % (r[0], statistics.median(r), r[-1]))' "${ratios[@]}"
