#!/usr/bin/env bash
# The long crash run: kills the back office with SIGKILL ROUNDS times (default 150) while six
# terminals sell, delete and take on minute draws, checking after every restart with `drawdesk-backoffice
# verify` and at the end that no acknowledged ticket was lost or doubled and that every balance
# is its opening less its live stakes plus its paid wins. The test command runs the same test
# with 3 rounds. Uses the default build (builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-150}"
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target backoffice_tests drawdesk-backoffice
DRAWDESK_CRASH_ROUNDS="$rounds" DRAWDESK_CRASH_DRAW_SECONDS=60 DRAWDESK_TEST_TMP="$PWD/build/test-tmp" \
  build/tests/backoffice/backoffice_tests --gtest_filter='CrashHarnessTest.*'
