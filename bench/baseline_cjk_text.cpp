// Baseline for the window benchmark: a minimal SDL2 program with the game's
// font. Opens a 540 x 960 window and the Japanese font (found as the game
// finds it), renders one Japanese line once and draws it every frame, N frames.
//
//   bench_cjk_text [FRAMES [RENDERER]]
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <string>

#include "baseline_window.h"
#include "platform/sdl/FontLookup.h"

namespace {
int Run(int argc, char** argv) {
    JapaneseFonts fonts;
    std::string error;
    if (!FindJapaneseFonts(fonts, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    BaselineWindow w;
    if (int code = w.Open(argc, argv, "cjk text")) return code;
    TTF_Font* font = TTF_OpenFontIndex(fonts.regular.file.c_str(), 36, fonts.regular.index);
    if (!font) {
        std::fprintf(stderr, "no font: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "今日も配信スタート！", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = SDL_CreateTextureFromSurface(w.renderer, s);
    SDL_Rect dst{(540 - s->w) / 2, (960 - s->h) / 2, s->w, s->h};
    SDL_FreeSurface(s);
    w.Run([&] { SDL_RenderCopy(w.renderer, text, nullptr, &dst); });
    SDL_DestroyTexture(text);
    TTF_CloseFont(font);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    int code = Run(argc, argv);
    TTF_Quit();
    SDL_Quit();
    return code;
}
