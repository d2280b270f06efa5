// Baseline for the window benchmark: the least an SDL2 program can do per
// frame. Opens a 540 x 960 window, then clears and presents it at the
// display's pace (sleeping to 60 Hz where presenting does not wait), N frames.
//
//   bench_empty_loop [FRAMES [RENDERER]]     (RENDERER: auto, gpu or software, as the game's --renderer)
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/FrameStats.h"
#include "platform/sdl/RendererChoice.h"

namespace {
double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::atol(argv[1]) : 600;
    RendererKind kind = RendererKind::Auto;
    if (argc > 2 && !ParseRendererKind(argv[2], kind)) {
        std::fprintf(stderr, "the renderer is auto, gpu or software, not \"%s\"\n", argv[2]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("empty loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? CreateWindowRenderer(w, kind) : nullptr;
    if (!r) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    FrameStats stats;
    double last = 0, lastWork = 0, period = 1.0 / 60;
    for (long f = 0; f < frames; ++f) {
        double start = Seconds();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) f = frames;
        SDL_SetRenderDrawColor(r, 0x2E, 0x2D, 0x5C, 255);
        SDL_RenderClear(r);
        double drawn = Seconds();
        SDL_RenderPresent(r);
        double end = Seconds();
        if (f == 0) {
            stats.FirstFrame();
            std::fprintf(stderr, "first frame %.0f ms\n", stats.firstFrameMs());
        } else {
            stats.Frame((start - last) * 1000, lastWork * 1000);
        }
        last = start;
        lastWork = drawn - start;
        double wait = period - (end - start);
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    std::fprintf(stderr, "window: %s\n", stats.Summary().c_str());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
