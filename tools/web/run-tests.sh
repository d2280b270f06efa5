#!/usr/bin/env bash
# The browser build's tests (tests/web), as ./test runs them: installs what
# they need (Debian packages, the npm driver for Chromium into the cache),
# builds the web target (its libraries once, into the cache) and runs the
# page tests in headless Chromium against a server on 127.0.0.1.
# NATIVE: the desktop program whose headless runs the page must match.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
sd_install_web_packages
NATIVE=${NATIVE:-build/sanitize/streamer-days}
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/streamer-days-web
DRIVER=$CACHE/node
if [ ! -d "$DRIVER/node_modules/puppeteer-core" ]; then
  echo "web tests: installing the Chromium driver (puppeteer-core) into $DRIVER"
  mkdir -p "$DRIVER"
  cp tools/web/package.json "$DRIVER/"
  npm install --prefix "$DRIVER" --no-audit --no-fund --loglevel=error >/dev/null
fi
cmake --preset web >/dev/null
cmake --build build/web
STREAMER_NODE_MODULES=$DRIVER/node_modules STREAMER_SITE=build/web/site STREAMER_NATIVE=$NATIVE \
  node --test tests/web/
