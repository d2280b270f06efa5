/*
 * Sets up the window and renderer for a small drawing program, then paces and times its frames.
 * Open must have returned 0 before Run is called, because Run draws through the renderer that Open
 * stored. Run takes its times from the performance counter and feeds them to FrameStats.
 */
#include "baseline_window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/FrameStats.h"
#include "platform/sdl/RendererChoice.h"

namespace {
double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

int BaselineWindow::Open(int argc, char** argv, const char* title) {
    if (argc > 1) frames = std::atol(argv[1]);
    RendererKind kind = RendererKind::Auto;
    if (argc > 2 && !ParseRendererKind(argv[2], kind)) {
        std::fprintf(stderr, "the renderer is auto, gpu or software, not \"%s\"\n", argv[2]);
        return 2;
    }
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = window ? CreateWindowRenderer(window, kind) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}

void BaselineWindow::Run(const std::function<void()>& draw) {
    FrameStats stats;
    double last = 0, lastWork = 0, period = 1.0 / 60;
    for (long f = 0; f < frames; ++f) {
        double start = Seconds();
        SDL_Event e;
        // A quit event sets f to the limit, so the current frame is still drawn and presented
        // before the loop ends.
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) f = frames;
        SDL_SetRenderDrawColor(renderer, 0x2E, 0x2D, 0x5C, 255);
        SDL_RenderClear(renderer);
        draw();
        double drawn = Seconds();
        SDL_RenderPresent(renderer);
        double end = Seconds();
        if (f == 0) {
            stats.FirstFrame();
            std::fprintf(stderr, "first frame %.0f ms\n", stats.firstFrameMs());
        } else {
            // Both figures describe the previous frame, whose start-to-start time is known only
            // now; N frames give N - 1 pairs.
            stats.Frame(lastWork * 1000);
            stats.Presented((start - last) * 1000);
        }
        last = start;
        lastWork = drawn - start;
        double wait = period - (end - start);
        // Sleeps off what is left of the 16.67 ms, cut to whole milliseconds: 4 ms used leaves
        // 12.67, so 12.
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    std::fprintf(stderr, "window: %s\n", stats.Summary().c_str());
}

// Either pointer is null if Open failed part way.
BaselineWindow::~BaselineWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}
