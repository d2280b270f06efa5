// Baseline for the window benchmark: a minimal SDL2 program with the game's
// font. Opens a 540 x 960 window and the Japanese font (found as the game
// finds it), renders one Japanese line once and draws it every frame, N frames.
//
//   bench_cjk_text [FRAMES [RENDERER]]
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/FontLookup.h"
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    JapaneseFonts fonts;
    std::string error;
    if (!FindJapaneseFonts(fonts, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("cjk text", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? CreateWindowRenderer(w, kind) : nullptr;
    TTF_Font* font = TTF_OpenFontIndex(fonts.regular.file.c_str(), 36, fonts.regular.index);
    if (!r || !font) {
        std::fprintf(stderr, "no window or font: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "今日も配信スタート！", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = SDL_CreateTextureFromSurface(r, s);
    SDL_Rect dst{(540 - s->w) / 2, (960 - s->h) / 2, s->w, s->h};
    SDL_FreeSurface(s);

    FrameStats stats;
    double last = 0, lastWork = 0, period = 1.0 / 60;
    for (long f = 0; f < frames; ++f) {
        double start = Seconds();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) f = frames;
        SDL_SetRenderDrawColor(r, 0x2E, 0x2D, 0x5C, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, text, nullptr, &dst);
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
    SDL_DestroyTexture(text);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
