#!/usr/bin/env bash
# Builds the fuzz targets with the "fuzz" preset, replays every seed in fuzz/corpus/,
# then fuzzes each target for FUZZ_SECONDS (default 20). Exits non-zero on any crash;
# the failing input is kept under <build>/artifacts/. FUZZ_BUILD_DIR names an already
# configured build folder to use instead of the preset's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
targets=(plist pvr_ccz image_png image_jpeg sheet stage_file promotion_reply replay script)

cd "$root"
if [ -n "${FUZZ_BUILD_DIR:-}" ]; then
    build="$FUZZ_BUILD_DIR"
    cmake --build "$build" --target fuzzers
else
    build="$root/build/fuzz"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target fuzzers
fi

bin="$build/fuzz"
artifacts="$build/artifacts"
mkdir -p "$artifacts"
failed=0
for t in "${targets[@]}"; do
    seeds="$root/fuzz/corpus/$t"
    exe="$bin/fuzz_$t"
    echo "== $t: replaying $(find "$seeds" -type f | wc -l) seeds"
    if ! "$exe" -runs=0 "$seeds" >"$artifacts/$t-replay.log" 2>&1; then
        echo "FAIL: $t crashed on a seed"; tail -n 30 "$artifacts/$t-replay.log"; failed=1
        continue
    fi
    # New inputs go to a scratch folder, so the committed seeds stay as they are.
    work="$(mktemp -d)"
    echo "== $t: fuzzing for ${seconds}s"
    if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$artifacts/$t-" -print_final_stats=1 "$work" "$seeds" \
        >"$artifacts/$t-fuzz.log" 2>&1; then
        echo "FAIL: $t"; tail -n 40 "$artifacts/$t-fuzz.log"; failed=1
    else
        grep -E "stat::number_of_executed_units|Done" "$artifacts/$t-fuzz.log" | tail -n 2
    fi
    rm -rf "$work"
done
if [ "$failed" -ne 0 ]; then
    echo "fuzzing found failures"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets clean"
