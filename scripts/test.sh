#!/usr/bin/env bash
# Builds everything with the default preset and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset default -DPILO_WERROR=${PILO_WERROR:-OFF} >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
