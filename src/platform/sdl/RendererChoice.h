#pragma once
#include <SDL2/SDL.h>

#include "platform/RendererKind.h"

// Which SDL renderer draws the window. A GPU driver draws through OpenGL; a
// machine without one (a server, a virtual display) would get OpenGL from a
// software rasteriser, which costs some 60 MB of compiler and several times
// the CPU of SDL's own software renderer for the same 2D picture. Auto
// therefore picks the software renderer there.

// What Auto means on this machine: Software when no GPU render node exists
// (/dev/dri/renderD*) or LIBGL_ALWAYS_SOFTWARE is set; Gpu otherwise.
RendererKind ResolveRendererKind(RendererKind asked);
// Creates the renderer for `window` (vsync when the driver has it). Either
// kind that cannot be made falls back to the other. SDL_RENDER_DRIVER, when
// set, still chooses the driver by name. Null with SDL's error when none.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, RendererKind kind);
