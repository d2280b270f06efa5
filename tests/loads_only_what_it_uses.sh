#!/bin/sh
# The program loads the window's libraries only for a window: a headless run
# and the content check map no SDL library, and a window run opens the window
# module, maps no decoder the game never uses and shows its pictures.
#
#   loads_only_what_it_uses.sh PROGRAM RUN_WITH_DISPLAY
set -u
game=$1
display=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
libraries() { grep "calling init:" "$1" | grep -o "[^/]*SDL[^/ ]*" | sort -u | tr '\n' ' '; }
for run in "--headless --frames 3" "--check-content"; do
    # shellcheck disable=SC2086
    if ! LD_DEBUG=libs "$game" $run --data-dir "$dir/data" --log "$dir/log" >/dev/null 2>"$dir/libs"; then
        echo "streamer-days $run failed"; status=1
    fi
    sdl=$(libraries "$dir/libs")
    if [ -n "$sdl" ]; then echo "streamer-days $run loaded $sdl"; status=1; fi
done
if ! LD_DEBUG=libs "$display" "$game" --frames 3 --screenshot "$dir/shot.png" --data-dir "$dir/data" \
        --log "$dir/log" >/dev/null 2>"$dir/libs"; then
    echo "the window run failed:"; grep -v "^ *[0-9]*:" "$dir/libs" | tail -5; status=1
fi
case "$(libraries "$dir/libs")" in
    *libSDL2-2.0*) ;;
    *) echo "the window run loaded no SDL library"; status=1 ;;
esac
# SDL_mixer and SDL_image are built in with the game's decoders alone: Debian's
# shared builds bring every other decoder, each holding memory for nothing.
unused=$(grep "calling init:" "$dir/libs" |
    grep -oE "lib(SDL2_mixer|SDL2_image|fluidsynth|modplug|opusfile|tiff|jpeg|webp)[^/ ]*" | sort -u | tr '\n' ' ')
[ -z "$unused" ] || { echo "the window run loaded $unused"; status=1; }
[ -s "$dir/shot.png" ] || { echo "the window run wrote no picture"; status=1; }
exit $status
