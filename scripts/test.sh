#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the optimised build and
# in the AddressSanitizer + UndefinedBehaviorSanitizer build. The end-to-end suite also runs at
# two other times of day and in two other zones. Also runs the lint checks.
# Each stage is a function called at the bottom: add a stage by adding a function and a call.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
# Each end-to-end test runs the terminal and the back office, which mostly wait on each other
# (on one simulated clock), so more of them run at a time than there are cores.
e2e_jobs=$((jobs > 8 ? jobs : 8))
e2e_tests='^e2e_tests\.'

setup() {
  bash scripts/install-deps.sh
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  chmod 700 "$XDG_RUNTIME_DIR"
}

lint() {
  bash scripts/lint.sh
}

default_build() {
  cmake --preset default >/dev/null
  cmake --build --preset default -j"$jobs"
  ctest --preset default -j"$jobs" --timeout 300 -E "$e2e_tests"
  ctest --preset default -j"$e2e_jobs" --timeout 300 -R "$e2e_tests"
}

# The end-to-end suite with both programs (and the test itself) reading a clock shifted to
# HH:MM today in ZONE (libfaketime, an offset only: the clock still runs at its own pace and
# all processes agree), so a test that forgot the hours it needs fails whatever the hour CI
# runs at.
e2e_at() {
  local at=$1 zone=$2 target now
  target=$(TZ="$zone" date -d "$at" +%s)
  now=$(date +%s)
  echo "== end-to-end suite at $at in $zone"
  LD_PRELOAD="$(faketime_library)" FAKETIME="$(printf '%+d' $((target - now)))" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 TZ="$zone" \
    ctest --preset default -j"$e2e_jobs" --timeout 300 -R "$e2e_tests"
}

faketime_library() {
  local lib
  for lib in /usr/lib/*/faketime/libfaketimeMT.so.1 /usr/lib/faketime/libfaketimeMT.so.1; do
    [ -e "$lib" ] && { echo "$lib"; return; }
  done
  echo "libfaketime is not installed (Debian package faketime)" >&2
  return 1
}

asan_build() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$jobs"
  ctest --preset asan -j"$jobs" --timeout 600 -E "$e2e_tests"
  ctest --preset asan -j"$e2e_jobs" --timeout 600 -R "$e2e_tests"
}

setup
lint
default_build
e2e_at 03:00 Etc/GMT-14   # UTC+14 (POSIX names count westwards)
e2e_at 23:59 Etc/GMT+11   # UTC-11
asan_build
bash scripts/fuzz.sh 10   # each libFuzzer target briefly, when clang is installed
