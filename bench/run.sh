#!/usr/bin/env bash
# Builds pilo-bench with the "bench" preset (Release) and prints its figures as
# "name: value unit" lines. Extra arguments go to pilo-bench, for example
#   bench/run.sh --benchmark_filter=busy_frame
# The window figures need an X display: without one, a private Xvfb is started for the
# run and stopped after it (not with PILO_BENCH_NO_WINDOW=1, for runs that skip them).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >&2
cmake --build --preset bench --target pilo-bench >&2

xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${PILO_BENCH_NO_WINDOW:-}" ]; then
  if command -v Xvfb >/dev/null; then
    # The first free display number from 90 on.
    for n in $(seq 90 140); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    export DISPLAY=":$n"
  else
    echo "bench/run.sh: no X display and no Xvfb; the window figures are skipped" >&2
    unset DISPLAY
  fi
fi
build/bench/bench/pilo-bench "$@"
