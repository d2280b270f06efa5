#!/bin/sh
# Runs a command in a window session: the current display, or a virtual one
# when there is none (CTest on a build machine).
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
