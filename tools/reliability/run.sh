#!/usr/bin/env bash
# The reliability pass: builds what it needs with the address, leak and undefined-
# behaviour sanitizers, runs the soak, the faults, the power-loss run, the hostile JNI
# calls and the fuzzers, and prints a table of what was tried and what survived.
#
#   tools/reliability/run.sh            the full pass (a developer's run; see README)
#   tools/reliability/run.sh --short    the CI form, a few minutes on two cores
#
# Flags: --build-dir DIR (a sanitizer build to reuse; default build/rel-sanitize),
# --fuzz-build-dir DIR (default build/rel-fuzz), --no-fuzz. Exit status 0 when every
# row survived.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
short=0
fuzz=1
build="$root/build/rel-sanitize"
fuzz_build="$root/build/rel-fuzz"
while [ $# -gt 0 ]; do
    case "$1" in
    --short) short=1 ;;
    --no-fuzz) fuzz=0 ;;
    --build-dir) build="$2"; shift ;;
    --fuzz-build-dir) fuzz_build="$2"; shift ;;
    *) echo "usage: $0 [--short] [--no-fuzz] [--build-dir DIR] [--fuzz-build-dir DIR]" >&2; exit 2 ;;
    esac
    shift
done
jobs=$(nproc)
logs="$(mktemp -d /tmp/pilo-reliability-XXXXXX)"
rows="$logs/rows.tsv"
: >"$rows"
started=$(date +%s)

if [ "$short" -eq 1 ]; then
    soak_blocks=4000; soak_scenes=120; kills=150; fuzz_seconds=${FUZZ_SECONDS:-10}; fault_jobs=2
else
    soak_blocks=100000; soak_scenes=1000; kills=2000; fuzz_seconds=${FUZZ_SECONDS:-120}
    fault_jobs=$jobs
fi

row() { printf 'ROW\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$rows"; }

# Runs a step; its ROW lines go to the table, the rest to its log. A sanitizer report
# or a non-zero exit adds a failing row of its own.
step() {
    local name="$1"; shift
    echo "== $name" >&2
    "$@" >"$logs/$name.out" 2>"$logs/$name.err"
    local rc=$?
    grep -a '^ROW' "$logs/$name.out" >>"$rows"
    local reports
    reports=$(grep -caE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$logs/$name.err")
    if [ "$reports" -gt 0 ]; then
        row "$name" "sanitizers (address, leak, undefined)" \
            "$reports reports; see $logs/$name.err" NO
    elif [ "$rc" -ne 0 ] && ! grep -qa $'\tNO$' "$logs/$name.out"; then
        row "$name" "ran to its end" "exit status $rc; see $logs/$name.err" NO
    else
        row "$name" "sanitizers (address, leak, undefined)" "no error, no leak" yes
    fi
}

echo "== building the sanitizer build in $build" >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPILO_SANITIZE=ON \
        >"$logs/configure.log" 2>&1 || { cat "$logs/configure.log"; exit 1; }
fi
targets=(pilo-reliability reliability_tests)
if cmake --build "$build" --target help 2>/dev/null | grep -q 'pilo_host_java'; then
    targets+=(pilo_jni pilo_host_java)
fi
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$logs/build.log" 2>&1; then
    tail -n 40 "$logs/build.log"
    exit 1
fi
tool="$build/tools/reliability/pilo-reliability"

# The leak checker on; a small quarantine so the resident figure means something.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=16:malloc_context_size=20"
export UBSAN_OPTIONS="print_stacktrace=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

step soak "$tool" soak --blocks "$soak_blocks" --scenes "$soak_scenes" --progress 100
step faults "$tool" faults --jobs "$fault_jobs" --logs "$logs/faults"
step power-loss "$tool" power-loss --kills "$kills"

# The fixes' own tests, and the Java host, hostile and ordinary, under a real VM.
echo "== tests of the fixes and the JNI scenarios" >&2
(cd "$build" && ctest -R '^reliability\.|^host\.java_scenarios' --output-on-failure) \
    >"$logs/ctest.out" 2>&1
for t in reliability.java_hostile_calls host.java_scenarios; do
    if grep -qaE "$t[ .]+ +Passed" "$logs/ctest.out"; then
        row jni "$t (a real Java VM, -Xcheck:jni)" "passed" yes
    elif grep -qa "$t" "$logs/ctest.out"; then
        row jni "$t (a real Java VM, -Xcheck:jni)" "failed; see $logs/ctest.out" NO
    fi
done
(cd "$build" && ctest -R "^reliability\.java_hostile_calls" -V) >"$logs/hostile.out" 2>&1
hostile_pass=$(grep -acE "^[0-9]+: PASS" "$logs/hostile.out")
hostile_fail=$(grep -acE "^[0-9]+: FAIL" "$logs/hostile.out")
if [ $((hostile_pass + hostile_fail)) -gt 0 ]; then
    row jni "natives before init, null and 1 MB strings, 2000+ garbage handles, NaN touches and frame times, each host method throwing" \
        "$hostile_pass scenarios passed, $hostile_fail failed" "$([ "$hostile_fail" -eq 0 ] && echo yes || echo NO)"
fi
fix_total=$(grep -acE "Test +#[0-9]+: reliability\.[A-Z]" "$logs/ctest.out")
fix_failed=$(grep -acE "Test +#[0-9]+: reliability\.[A-Z].*Failed" "$logs/ctest.out")
row fixes "tests of the fixes (tests/reliability)" "$((fix_total - fix_failed)) of $fix_total passed" \
    "$([ "$fix_failed" -eq 0 ] && [ "$fix_total" -gt 0 ] && echo yes || echo NO)"

if [ "$fuzz" -eq 1 ]; then
    echo "== fuzzers, ${fuzz_seconds}s each, in $fuzz_build" >&2
    if [ ! -f "$fuzz_build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPILO_BUILD_FUZZERS=ON \
            -DPILO_BUILD_TESTS=OFF -DPILO_BUILD_SDL=OFF >"$logs/fuzz-configure.log" 2>&1
    fi
    FUZZ_SECONDS="$fuzz_seconds" FUZZ_BUILD_DIR="$fuzz_build" "$root/fuzz/run.sh" \
        >"$logs/fuzz.out" 2>&1
    fuzz_rc=$?
    # One row per target, from fuzz/run.sh's own report.
    awk -F'\t' -v rows="$rows" '
        /^== [a-z_]+: replaying/ { t = $0; sub(/^== /, "", t); sub(/:.*/, "", t);
                                   seeds[t] = $0; sub(/.*replaying /, "", seeds[t]);
                                   sub(/ seeds.*/, "", seeds[t]); order[++n] = t }
        /^FAIL: / { f = $0; sub(/^FAIL: /, "", f); sub(/ .*/, "", f); failed[f] = 1 }
        /stat::number_of_executed_units/ { runs[order[n]] = $0; sub(/.*: */, "", runs[order[n]]) }
        END { for (i = 1; i <= n; i++) { t = order[i];
                printf "ROW\tfuzz\t%s (libFuzzer, address + undefined)\t%s seeds replayed, %s inputs run\t%s\n",
                       t, seeds[t], (t in runs ? runs[t] : "?"), (t in failed ? "NO" : "yes") >> rows } }
    ' "$logs/fuzz.out"
    if [ "$fuzz_rc" -ne 0 ] && ! grep -qa '^FAIL' "$logs/fuzz.out"; then
        row fuzz "fuzz/run.sh" "exit status $fuzz_rc; see $logs/fuzz.out" NO
    fi
fi

elapsed=$(( $(date +%s) - started ))
echo
printf 'Reliability pass (%s), %d s; logs in %s\n\n' "$([ "$short" -eq 1 ] && echo short || echo full)" \
    "$elapsed" "$logs"
awk -F'\t' '
    BEGIN { printf "%-11s | %-62s | %-8s | %s\n", "section", "tried", "survived", "figures";
            printf "%s\n", "------------+----------------------------------------------------------------+----------+--------" }
    { printf "%-11s | %-62s | %-8s | %s\n", $2, $3, $5, $4 }
' "$rows"
if grep -qa $'\tNO$' "$rows"; then
    echo
    echo "something did not survive"
    exit 1
fi
echo
echo "everything survived"
