#!/usr/bin/env bash
# The browser tests as CI runs them: installs the browser and the test's Python modules
# (Debian's chromium, python3-websocket, python3-pil), builds build/web and, when it is
# missing, the desktop program the pictures are compared with, then drives the page in
# headless Chromium (tests/web/browser_test.py; extra arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/install-deps.sh --web
jobs=$(nproc)
./scripts/build-web.sh --jobs "$jobs"
if [ ! -x build/default/apps/desktop/pilo ]; then
  cmake --preset default -DPILO_WERROR="${PILO_WERROR:-OFF}" >/dev/null
  cmake --build --preset default -j "$jobs" --target pilo
fi
# Debian's python3 has the Debian modules, whatever python3 comes first on PATH.
exec /usr/bin/python3 tests/web/browser_test.py --web build/web \
  --desktop build/default/apps/desktop/pilo "$@"
