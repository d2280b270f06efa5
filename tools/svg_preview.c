/* Renders SVG sprites the way the game loads them (SDL2_image / nanosvg)
 * and writes one PNG per file, so the art can be checked by eye.
 *
 *   gcc svg_preview.c -o svg_preview -lSDL2 -lSDL2_image
 *   ./svg_preview OUTDIR [-s SCALE] file1.svg file2.svg ...
 *
 * Without -s the sprite is rasterised at its own width/height (IMG_Load).
 * With -s N it is rasterised N times larger (IMG_LoadSizedSVG_RW), which is
 * what a high-density phone screen gets.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void out_name(char *dst, size_t n, const char *dir, const char *src) {
    /* "content/sprites/ui/button.svg" -> "DIR/content_sprites_ui_button.png" */
    char tmp[1024];
    snprintf(tmp, sizeof tmp, "%s", src);
    char *dot = strrchr(tmp, '.');
    if (dot) *dot = '\0';
    for (char *p = tmp; *p; ++p)
        if (*p == '/' || *p == '\\') *p = '_';
    snprintf(dst, n, "%s/%s.png", dir, tmp);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s OUTDIR [-s SCALE] FILE.svg...\n", argv[0]);
        return 2;
    }
    const char *outdir = argv[1];
    int first = 2;
    double scale = 0.0;
    if (argc > 3 && strcmp(argv[2], "-s") == 0) {
        scale = atof(argv[3]);
        first = 4;
    }
    if (SDL_Init(0) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int failed = 0;
    for (int i = first; i < argc; ++i) {
        SDL_Surface *s = NULL;
        if (scale > 0.0) {
            /* find the natural size first, then ask for a scaled raster */
            SDL_Surface *base = IMG_Load(argv[i]);
            if (base) {
                int w = (int)(base->w * scale + 0.5), h = (int)(base->h * scale + 0.5);
                SDL_FreeSurface(base);
                SDL_RWops *rw = SDL_RWFromFile(argv[i], "rb");
                if (rw) s = IMG_LoadSizedSVG_RW(rw, w, h);
                if (rw) SDL_RWclose(rw);
            }
        } else {
            s = IMG_Load(argv[i]);
        }
        if (!s) {
            fprintf(stderr, "FAIL %s: %s\n", argv[i], IMG_GetError());
            ++failed;
            continue;
        }
        char out[1200];
        out_name(out, sizeof out, outdir, argv[i]);
        if (IMG_SavePNG(s, out) != 0) {
            fprintf(stderr, "FAIL save %s: %s\n", out, IMG_GetError());
            ++failed;
        } else {
            printf("%s %dx%d -> %s\n", argv[i], s->w, s->h, out);
        }
        SDL_FreeSurface(s);
    }
    IMG_Quit();
    SDL_Quit();
    return failed ? 1 : 0;
}
