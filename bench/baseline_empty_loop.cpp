// Baseline for the window benchmark: the least an SDL2 program can do per
// frame. Opens a 540 x 960 window, then clears and presents it, N frames.
//
//   bench_empty_loop [FRAMES [RENDERER]]     (RENDERER: auto, gpu or software, as the game's --renderer)
#include <SDL2/SDL.h>

#include <cstdio>

#include "baseline_window.h"

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    int code;
    {
        BaselineWindow w;
        code = w.Open(argc, argv, "empty loop");
        if (code == 0) w.Run([] {});
    }
    SDL_Quit();
    return code;
}
