#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, play and test.
# Sourced by ./play and ./test; installs only what is missing.
set -euo pipefail

SD_PACKAGES=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
  libsqlite3-dev nlohmann-json3-dev libssl-dev libfontconfig-dev
  libgtest-dev libbenchmark-dev fonts-noto-cjk fonttools xvfb xauth clang
  librsvg2-bin help2man dpkg-dev appstream desktop-file-utils lintian)

sd_missing_packages() {
  local p missing=()
  for p in "${SD_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# The browser build and its tests: Emscripten, the tools that fetch and build
# the libraries' Debian sources, the font cutter, the music encoder and the headless browser.
SD_WEB_PACKAGES=(emscripten dpkg-dev tcl fonttools fonts-noto-cjk chromium vorbis-tools sox)

sd_install_web_packages() {
  SD_PACKAGES+=("${SD_WEB_PACKAGES[@]}")
  # npm: the machine's own Node may bring it; otherwise Debian's.
  command -v npm >/dev/null 2>&1 || SD_PACKAGES+=(npm)
  sd_install_packages
  # Debian keeps emscripten's Node modules where another Node may not look.
  export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}
}

sd_install_packages() {
  local missing
  missing=$(sd_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    # shellcheck disable=SC2086
    apt-get install -y -q $missing
  else
    echo "Streamer Days needs these Debian packages, which are missing:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    echo "Run that line, then run this command again." >&2
    exit 1
  fi
}
