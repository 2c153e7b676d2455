#!/usr/bin/env bash
# Builds pilo-bench with the "bench" preset (Release) and prints its figures as
# "name: value unit" lines. Extra arguments go to pilo-bench, for example
#   bench/run.sh --benchmark_filter=busy_frame
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >&2
cmake --build --preset bench --target pilo-bench >&2
exec build/bench/bench/pilo-bench "$@"
