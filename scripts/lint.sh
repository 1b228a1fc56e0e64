#!/usr/bin/env bash
# The one lint entry point: formatting, and no Qt below src/app.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src backoffice tests bench -name '*.cpp' -o -name '*.h')
if [ ${#sources[@]} -gt 0 ] && ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/drawdesk-format.log; then
  echo "lint: these files need clang-format:" >&2
  grep -oE '^[^: ]+\.(cpp|h):' /tmp/drawdesk-format.log | tr -d ':' | sort -u >&2
  status=1
fi
if grep -rlE '#include\s*[<"]Q[A-Za-z]+' src --include='*.cpp' --include='*.h' | grep -v '^src/app/'; then
  echo "lint: Qt headers included outside src/app (listed above)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "lint: ok"
exit $status
