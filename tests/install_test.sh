#!/usr/bin/env bash
# The game as a player installs it: a release build installed into a temporary
# prefix plays one day headless from there and passes its content check, with
# its content found beside the program and its save under $XDG_DATA_HOME, and it
# keeps its C++ runtime to itself; its desktop entry, metadata and man page are
# valid; the .deb holds the same files,
# names the packages of its libraries and passes lintian without an error.
# Usage: tests/install_test.sh BUILD_FOLDER (a release build)
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_FOLDER}" && pwd)
id=org.streamerdays.StreamerDays
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "install test: $*" >&2
  failed=1
}

# The files of an installed game, relative to its prefix.
files=(bin/streamer-days share/streamer-days/CSV/param.csv share/streamer-days/sprites/streamer/wait_0.svg
  share/streamer-days/sound/main.ogg share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg share/man/man6/streamer-days.6.gz
  share/doc/streamer-days/copyright share/doc/streamer-days/changelog.gz
  lib/streamer-days/fonts/regular.otf lib/streamer-days/fonts/bold.otf)
for size in 16 24 32 48 64 128 256 512; do files+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done

# ---- Installed into a prefix of its own
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${files[@]}"; do [ -s "$prefix/$f" ] || fail "the install has no $f"; done
for size in 16 48 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  # The width and height in the PNG header, bytes 16 to 23.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

# Played from elsewhere, with nothing but its own location to find its content by.
export XDG_DATA_HOME=$scratch/data SDL_AUDIODRIVER=dummy
(cd / && "$prefix/bin/streamer-days" --check-content) || fail "the installed content fails its check"
# The window module brings its own C++ runtime: a piece of the program's (a file
# stream, a locale) taken in its place frees what the other runtime allocated.
if nm -D --defined-only "$prefix/bin/streamer-days" | grep -qE ' _Z(N|NK|T[VIST]|ZN|ZNK)?(St|Si|So|9__gnu_cxx)'; then
  fail "the program shows the window module pieces of its own C++ runtime"
fi
state=$(cd / && "$prefix/bin/streamer-days" --headless --fast --autoplay steady --seed 1 --frames 400 \
  --dump-state --log "$scratch/log") || fail "the installed game exits with $?"
day=$(sed -n 's/^  "day": \([0-9]*\),$/\1/p' <<<"$state")
[ "${day:-0}" -ge 1 ] || fail "the installed game did not play a day (day ${day:-none})"
grep -qx "content: $prefix/share/streamer-days" "$scratch/log" ||
  fail "the installed game took its content from elsewhere: $(grep '^content:' "$scratch/log")"
[ -f "$XDG_DATA_HOME/streamer-days/save.db" ] || fail "no save under \$XDG_DATA_HOME"
if grep -q '^error' "$scratch/log"; then fail "the installed game logged: $(grep -m1 '^error' "$scratch/log")"; fi

# ---- The metadata a desktop reads
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli: $(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry is not valid"
zcat "$prefix/share/man/man6/streamer-days.6.gz" | grep -q -- 'check\\-content' ||
  fail "the man page does not describe --check-content"

# ---- The .deb
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls "$build"/package/streamer-days_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${files[@]}"; do grep -qx "./usr/$f" <<<"$listing" || fail "the .deb has no /usr/$f"; done
depends=$(dpkg-deb -f "$deb" Depends)
# SQLite and libcrypto are linked into the program: no package of theirs is needed.
for p in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libvorbisfile3 libpng16-16 libfontconfig1 fonts-noto-cjk; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the .deb does not depend on $p: $depends"
done
# SDL_mixer and SDL_image are built into the window module with the game's decoders alone.
if grep -qE 'libsdl2-(mixer|image)' <<<"$depends"; then fail "the .deb depends on Debian's SDL_mixer or SDL_image: $depends"; fi
if grep -qE 'libasan|libubsan' <<<"$depends"; then fail "the .deb depends on a sanitizer: $depends"; fi
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || fail "lintian: $(grep '^E:' "$scratch/lintian")"

[ "$failed" -eq 0 ] && echo "install test: the install, the .deb and the metadata pass ($(basename "$deb"))"
exit "$failed"
