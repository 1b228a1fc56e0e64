#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks, from Debian's postgresql package.
#   pg-cluster.sh start DIR   initdb in DIR, serve on a Unix socket in DIR only (no TCP), create
#                             database `drawdesk` owned by user `drawdesk`, print its URI
#   pg-cluster.sh stop DIR    stop the server and remove DIR
#   pg-cluster.sh down DIR    stop the server, keeping DIR (a database server gone)
#   pg-cluster.sh up DIR      start the server of DIR again
# initdb refuses to run as root, so as root the server runs as the unprivileged user postgres.
set -euo pipefail
command=${1:?usage: pg-cluster.sh start|stop|down|up DIR}
dir=${2:?usage: pg-cluster.sh start|stop|down|up DIR}
bin=$(find /usr/lib/postgresql -maxdepth 2 -name bin -type d | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "pg-cluster: no PostgreSQL server (apt-get install postgresql)" >&2; exit 1; }
as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi

stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
}

serve() {
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-k $dir -c listen_addresses= -c max_connections=300 -c shared_buffers=64MB" start \
        >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
}

case $command in
start)
    stop
    rm -rf "$dir"
    mkdir -p "$dir"
    [ ${#as[@]} -eq 0 ] || chown postgres "$dir"
    # fsync stays on: the tests and benchmarks measure durable commits.
    "${as[@]}" "$bin/initdb" -D "$dir/data" -U drawdesk -A trust -E UTF8 --no-sync \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    serve
    "${as[@]}" "$bin/createdb" -h "$dir" -U drawdesk drawdesk
    echo "postgresql:///drawdesk?host=$dir&user=drawdesk"
    ;;
stop)
    stop
    rm -rf "$dir"
    ;;
down)
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
up)
    serve
    ;;
*)
    echo "usage: pg-cluster.sh start|stop|down|up DIR" >&2
    exit 2
    ;;
esac
