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

case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
# The server's tools, run as postgres, warn when they cannot enter the caller's folder.
cd /

# As root the server runs as postgres, which must reach DIR. Below a folder it cannot enter (a
# private temporary folder, say), DIR becomes a link to a folder of its own below /tmp, and the
# commands work on that folder.
link=
if [ -L "$dir" ]; then
    link=$dir
    dir=$(readlink "$dir")
fi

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
    if [ -n "$link" ]; then
        rm -f "$link"
        dir=$link
    fi
    mkdir -p "$(dirname "$dir")"
    if [ ${#as[@]} -gt 0 ] && ! "${as[@]}" test -x "$(dirname "$dir")"; then
        real=$(mktemp -d /tmp/ddpg-XXXXXX)
        ln -s "$real" "$dir"
        dir=$real
    fi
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
    [ -z "$link" ] || rm -f "$link"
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
