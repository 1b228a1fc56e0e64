#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed corpus for SECONDS
# (default 15; the test command runs this briefly, a long hunt passes e.g. 3600). New inputs
# go to a scratch copy of the corpus, so the repository's seeds stay as they are. Exits non-zero
# on the first crash, leaving the crashing input in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found; skipped"
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_JOBS:-$(nproc)}"
findings=build-fuzz/findings
mkdir -p "$findings"
for target in query_params http_request reply_mapping date_time; do
  scratch=$(mktemp -d)
  cp fuzz/corpus/"$target"/* "$scratch"/
  echo "fuzz: $target for ${seconds}s"
  build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 "$scratch" 2>&1 | tail -n 12
  status=${PIPESTATUS[0]}
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target found a failure (input in $findings)" >&2
    exit 1
  fi
done
echo "fuzz: ok"
