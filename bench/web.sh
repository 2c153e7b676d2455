#!/usr/bin/env bash
# The browser build's figures as "name: value unit" lines: the sizes of what a player's
# browser downloads (raw and gzip-compressed), the page's first frame in headless
# Chromium, and what a still screen costs there. Builds build/web first unless
# --no-build is given.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--no-build" ]; then
  ./scripts/build-web.sh >&2
fi
for pair in wasm:pilo.wasm js:pilo.js data:pilo.data index_html:index.html; do
  name=${pair%%:*} file=build/web/${pair#*:}
  echo "web_${name}_bytes: $(stat -c %s "$file") bytes"
  echo "web_${name}_gzip_bytes: $(gzip -9 -c "$file" | wc -c) bytes"
done
exec /usr/bin/python3 bench/web_page.py build/web
