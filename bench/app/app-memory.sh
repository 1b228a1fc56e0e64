#!/usr/bin/env bash
# The desktop window's memory on each screen under xvfb-run: one fresh process per screen and
# render backend (bench_app_memory opens the screen signed in and lets it run), then the real
# program on its login screen for comparison. Prints resident, anonymous and file-backed kB as
# /proc/PID/status counts them.
# Usage: bash bench/app/app-memory.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."

row() { printf '%-14s %-22s %9s %9s %9s %7s\n' "$@"; }

# Inside xvfb-run: the program on its login screen, measured after SECONDS.
if [ "${1:-}" = --program ]; then
  program="$2" backend="$3" seconds="$4"
  "$program" --windowed --set "app.productName=drawdesk-memory-$$" \
    --set "render.backend=$backend" --backoffice http://127.0.0.1:9 >/dev/null 2>&1 &
  pid=$!
  sleep "$seconds"
  declare -A field
  while read -r key value _; do field[$key]=$value; done <"/proc/$pid/status"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  row drawdesk "$backend" "${field[VmRSS:]}" "${field[RssAnon:]}" "${field[RssFile:]}" \
    "${field[Threads:]}"
  exit 0
fi

build="${1:-build}"
seconds="${2:-3}"
probe="$build/bench/app/bench_app_memory"
program="$build/src/app/drawdesk"
[ -x "$probe" ] && [ -x "$program" ] || {
  echo "build first: cmake --build --preset default --target bench_app_memory drawdesk" >&2
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"
mkdir -p -m700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
xvfb() { xvfb-run -a -s "-screen 0 1280x800x24" "$@"; }

row screen backend rss_kB anon_kB file_kB threads
for page in src/app/qml/screens/*.qml; do
  screen=$(basename "$page" .qml)
  [ "$screen" = ScreenUnavailable ] && continue
  for backend in auto gl; do
    read -r shown chosen rss anon file threads < <(xvfb "$probe" "$screen" "$backend" "$seconds" 2>/dev/null | tail -1)
    # A screen that gave up on the silent back office and went elsewhere is marked.
    [ "$shown" = "$screen" ] || chosen="$chosen (left for $shown)"
    row "$screen" "$backend: $chosen" "$rss" "$anon" "$file" "$threads"
  done
done
for backend in auto gl; do
  xvfb bash "$0" --program "$program" "$backend" "$seconds"
done
