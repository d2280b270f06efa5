#!/usr/bin/env bash
# Builds SDL2_mixer and SDL2_image for the window module, static, with only the
# decoders the game uses: Ogg Vorbis (through libvorbisfile, as Debian's build
# decodes it) and WAV; PNG and SVG. Debian's shared builds link every decoder
# they offer (FluidSynth and its GLib, libmodplug, libtiff, libjpeg, libwebp...),
# and each library a process maps holds memory for as long as it runs.
# From Debian's source packages of the versions installed (tools/debian-sources.sh),
# into a cache outside the clone, reused by every clone:
#   ${XDG_CACHE_HOME:-~/.cache}/streamer-days-window/<versions>/{include,lib}
# Prints the cache folder as its last line. A first build takes about a minute.
# Needs: cmake, ninja, dpkg-dev, and the desktop -dev packages.
set -euo pipefail

say() { echo "window libraries: $*" >&2; }
source "$(dirname "$0")/debian-sources.sh"
sd_pin_sources libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev
# Raise when a library's options change: the cache is built again.
RECIPE=1
# Built by the compiler the build asks for (CC), which names the cache too.
OUT=${XDG_CACHE_HOME:-$HOME/.cache}/streamer-days-window/$(echo "$KEY;cc=$("${CC:-cc}" --version | head -1);recipe=$RECIPE" |
  sha256sum | cut -c1-16)
mkdir -p "$(dirname "$OUT")"
# Clones configure at the same time: one builds, the others wait for it.
exec 9>"$OUT.lock"
flock 9
if [ -f "$OUT/done" ]; then
  echo "$OUT"
  exit 0
fi
say "building once into $OUT"
start=$(date +%s)
WORK=$OUT.work
mkdir -p "$WORK/src" "$OUT"
sd_fetch_sources "$WORK"

# Position-independent: they go into the window module.
CM=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$OUT" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
build() {  # name srcdir cmake-args...
  local name=$1 dir=$2
  shift 2
  [ -f "$WORK/$name.ok" ] && return 0
  cmake -S "$dir" -B "$WORK/build-$name" "${CM[@]}" "$@" >"$WORK/$name.log" 2>&1 &&
    cmake --build "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; say "$name failed (log: $WORK/$name.log)"; exit 1; }
  touch "$WORK/$name.ok"
}
build sdl2-image "$(sd_srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON
build sdl2-mixer "$(sd_srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF

rm -rf "$WORK"
echo "$KEY" >"$OUT/done"
say "built in $(($(date +%s) - start)) s"
echo "$OUT"
