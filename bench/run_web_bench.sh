#!/usr/bin/env bash
# The browser build beside the native program (bench/web_bench.mjs): page size,
# first frame, whole headless bot run. Builds both, serves the page on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
sd_install_web_packages
cmake --preset release -G Ninja >/dev/null && cmake --build build/release >/dev/null
cmake --preset web >/dev/null && cmake --build build/web >/dev/null
DRIVER=${XDG_CACHE_HOME:-$HOME/.cache}/streamer-days-web/node
[ -d "$DRIVER/node_modules/puppeteer-core" ] || { mkdir -p "$DRIVER"; cp tools/web/package.json "$DRIVER/";
  npm install --prefix "$DRIVER" --no-audit --no-fund --loglevel=error >/dev/null; }
python3 tools/web/serve.py build/web/site --port 0 >build/web/bench-server.txt &
server=$!
trap 'kill $server' EXIT
until grep -q http build/web/bench-server.txt 2>/dev/null; do sleep 0.1; done
url=$(grep -o 'http://[^ ]*' build/web/bench-server.txt)
STREAMER_NODE_MODULES=$DRIVER/node_modules node bench/web_bench.mjs "$url" build/release/streamer-days "${1:-5}"
