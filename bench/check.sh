#!/usr/bin/env bash
# The benchmark figures that do not depend on the machine's speed, against their limits:
# fails when one is missed. CI runs it; bench/README.md says what each figure measures.
set -euo pipefail
cd "$(dirname "$0")/.."
figures=$(PILO_BENCH_NO_WINDOW=1 bench/run.sh --benchmark_filter='^(draw/|busy_frame/null)' 2>/dev/null)
echo "$figures"
# name, most allowed
limits=(
  "still_frames_presented 0"
  "busy_frame_uploads 0"
  "busy_frame_allocs 0"
  "menu_overdraw 2.3"
  "menu_damaged_fraction 0.8"
  "busy_frame_overdraw 2.1"
  "menu_software_changed_frames_per_s 30"
  "menu_layer_renders 0"
)
passed=0
failed=0
for entry in "${limits[@]}"; do
  read -r name most <<<"$entry"
  value=$(awk -v n="$name:" '$1 == n { print $2 }' <<<"$figures")
  if [ -z "$value" ]; then
    echo "bench check: $name was not measured"
    failed=$((failed + 1))
  elif awk -v v="$value" -v m="$most" 'BEGIN { exit !(v <= m) }'; then
    passed=$((passed + 1))
  else
    echo "bench check: $name is $value, above its limit $most"
    failed=$((failed + 1))
  fi
done
echo "bench check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
