#!/usr/bin/env bash
# Builds the C libraries of the browser build (SDL2, freetype, SDL2_ttf,
# SDL2_image, libogg, libvorbis, SDL2_mixer, SQLite, OpenSSL's libcrypto) with Emscripten, from
# Debian's source packages of the same versions the desktop build links.
# The result goes to a cache outside the clone and is reused by every clone:
#   ${XDG_CACHE_HOME:-~/.cache}/streamer-days-web/<versions>/{include,lib}
# Prints the cache folder as its last line. A first build takes about five
# minutes; later calls return at once.
# Needs: emscripten, dpkg-dev, tclsh (tcl), and the desktop -dev packages
# (their versions name the sources to fetch).
set -euo pipefail

JOBS=${JOBS:-$(nproc)}
say() { echo "web libraries: $*" >&2; }

# The sources are pinned to the versions of the desktop packages.
source "$(dirname "$0")/../debian-sources.sh"
sd_pin_sources libsdl2:libsdl2-dev freetype:libfreetype-dev libsdl2-ttf:libsdl2-ttf-dev \
  libsdl2-image:libsdl2-image-dev libogg:libogg-dev libvorbis:libvorbis-dev libsdl2-mixer:libsdl2-mixer-dev \
  sqlite3:libsqlite3-dev openssl:libssl-dev
key=$KEY
emver=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)
# Raise when a library's options change: the cache is built again.
RECIPE=3
key+="emscripten=$emver;recipe=$RECIPE"
CACHE_ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/streamer-days-web
OUT=$CACHE_ROOT/$(echo "$key" | sha256sum | cut -c1-16)
[ "${1:-}" = "--where" ] && { echo "$OUT"; exit 0; }
if [ -f "$OUT/done" ]; then
  echo "$OUT"
  exit 0
fi

command -v emcmake >/dev/null || { say "emscripten is not installed (apt-get install emscripten)"; exit 1; }
say "building once into $OUT (about five minutes; later builds reuse it)"
start=$(date +%s)
# An interrupted build goes on from the last library it finished.
WORK=$OUT.work
mkdir -p "$WORK/src" "$OUT"
# Debian keeps emscripten's Node modules where the machine's Node may not look.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}

sd_fetch_sources "$WORK"
srcdir() { sd_srcdir "$1"; }
P=$OUT
# Built for size: the page downloads every byte of them.
CM=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P"
  -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG")
build() {  # name srcdir cmake-args...
  local name=$1 dir=$2 t
  shift 2
  [ -f "$WORK/$name.ok" ] && return 0
  t=$(date +%s)
  emcmake cmake -S "$dir" -B "$WORK/build-$name" "${CM[@]}" "$@" >"$WORK/$name.log" 2>&1 &&
    cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1 &&
    cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1 ||
    { tail -40 "$WORK/$name.log" >&2; say "$name failed (log: $WORK/$name.log)"; exit 1; }
  touch "$WORK/$name.ok"
  say "$name built in $(($(date +%s) - t)) s"
}

# SDL2: the Emscripten video and Web Audio backends, no threads.
build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2-ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$P/lib/cmake/SDL2"
build sdl2-image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2_DIR="$P/lib/cmake/SDL2"
build sdl2-mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$P/lib/cmake/SDL2"

# SQLite: the amalgamation made natively with tclsh, compiled with emcc.
t=$(date +%s)
sq=$(srcdir sqlite3)
mkdir -p "$WORK/build-sqlite"
(cd "$WORK/build-sqlite" && "$sq/configure" --disable-tcl >"$WORK/sqlite.log" 2>&1 && make -j "$JOBS" sqlite3.c >>"$WORK/sqlite.log" 2>&1) ||
  { tail -40 "$WORK/sqlite.log" >&2; say "sqlite failed"; exit 1; }
# Without what the store never uses: extensions, UTF-16, JSON, shared cache,
# progress callbacks, declared types, deprecated calls and memory statistics.
emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_JSON \
  -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_DEPRECATED \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE -c "$WORK/build-sqlite/sqlite3.c" -o "$WORK/build-sqlite/sqlite3.o"
emar rcs "$P/lib/libsqlite3.a" "$WORK/build-sqlite/sqlite3.o"
cp "$WORK/build-sqlite/sqlite3.h" "$P/include/"
say "sqlite built in $(($(date +%s) - t)) s"

# libogg, libvorbis and libvorbisfile for the game's sound decoder, compiled
# with emcc from their C files (their CMake size checks fail under Emscripten).
t=$(date +%s)
ogg=$(srcdir libogg) vorbis=$(srcdir libvorbis)
mkdir -p "$WORK/build-vorbis" "$P/include/ogg" "$P/include/vorbis"
cat >"$P/include/ogg/config_types.h" <<'TYPES'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
TYPES
cp "$ogg"/include/ogg/ogg.h "$ogg"/include/ogg/os_types.h "$P/include/ogg/"
cp "$vorbis"/include/vorbis/codec.h "$vorbis"/include/vorbis/vorbisfile.h "$P/include/vorbis/"
compile() {  # library sources...
  local lib=$1 objs=() f o
  shift
  for f in "$@"; do
    o="$WORK/build-vorbis/$lib-$(basename "$f" .c).o"
    emcc -Oz -I"$P/include" -I"$vorbis/lib" -c "$f" -o "$o" 2>>"$WORK/vorbis.log" ||
      { tail -40 "$WORK/vorbis.log" >&2; say "$lib failed"; exit 1; }
    objs+=("$o")
  done
  emar rcs "$P/lib/lib$lib.a" "${objs[@]}"
}
compile ogg "$ogg"/src/bitwise.c "$ogg"/src/framing.c
compile vorbis $(for f in mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 \
  res0 mapping0 registry codebook sharedbook lookup bitrate; do echo "$vorbis/lib/$f.c"; done)
compile vorbisfile "$vorbis"/lib/vorbisfile.c
say "libogg and libvorbis built in $(($(date +%s) - t)) s"

# libcrypto alone (Base64 and MD5), generic C, no threads.
t=$(date +%s)
ossl=$(srcdir openssl)
(cd "$ossl" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared no-dso \
  no-engine no-afalgeng no-tests no-ui-console no-sock no-stdio --prefix="$P" --libdir=lib \
  >"$WORK/openssl.log" 2>&1 &&
  make -j "$JOBS" build_generated >>"$WORK/openssl.log" 2>&1 && make -j "$JOBS" libcrypto.a >>"$WORK/openssl.log" 2>&1) ||
  { tail -40 "$WORK/openssl.log" >&2; say "openssl failed"; exit 1; }
cp "$ossl/libcrypto.a" "$P/lib/"
cp -r "$ossl/include/openssl" "$P/include/"
say "libcrypto built in $(($(date +%s) - t)) s"

rm -rf "$WORK"
echo "$key" >"$OUT/done"
say "all built in $(($(date +%s) - start)) s"
echo "$OUT"
