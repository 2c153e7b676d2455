#!/usr/bin/env bash
# Records the golden replays again, on purpose (same seeds, same inputs where the
# autoplayer's choices do not change): after a change to the rules that alters
# play, every golden replay fails until this has been run and the new files committed.
#   tests/replay/rerecord.sh [BUILD_DIR]     (default build/default)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/default}"
pilo="$build/apps/desktop/pilo"
tool="$build/tests/replay/pilo-replay-tool"
golden="$root/tests/replay/golden"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

record() {
    local name="$1"
    shift
    "$pilo" --headless --window 480x800 --data-dir "$work/$name" --record "$work/$name.pilorep" "$@" \
        2>/dev/null
    "$pilo" --headless --replay "$work/$name.pilorep" >/dev/null
    mv "$work/$name.pilorep" "$golden/$name.pilorep"
}

# A classic game played by the autoplayer into level 3: holds, combos and rising rows.
record classic --autoplay --seed 3 --frames 6000
# Stage 1 played by the autoplayer, won.
record won_stage --autoplay --stage 1 --seed 1 --frames 2500
# Stage 1 entered from the menu with taps, then turned, swiped and dropped into a loss.
record lost_stage --script "$golden/lost_stage.txt" --seed 2 --frames 6000

"$tool" info "$golden"/*.pilorep
