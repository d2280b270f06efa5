// The window backend's own costs, on an offscreen software renderer (no
// display needed): laying out and rendering label text, rasterising a
// full-screen SVG, and drawing a frame of a busy scene whose textures are ready.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/SceneRenderer.h"

namespace {
// An offscreen 540 x 960 picture (1.5 pixels per canvas unit) and its renderer.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Stays null when no Japanese font is found, so each benchmark tests it before use.
    std::unique_ptr<SceneRenderer> scene;
    CanvasView view = CanvasView::ForOutput(540, 960);
    Offscreen() {
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        JapaneseFonts fonts;
        std::string error;
        if (FindJapaneseFonts(fonts, error)) scene = std::make_unique<SceneRenderer>(renderer, fonts);
    }
    // Runs in reverse order of construction: the scene was given the renderer, and the renderer
    // draws into the surface, so each goes before what it depends on.
    ~Offscreen() {
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
    }
};

// Built on the first call and shared by the benchmarks, so whatever the scene's caches hold
// carries over from one benchmark to the next.
Offscreen& Screen() {
    static Offscreen o;
    return o;
}

SceneObject* Box(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject* o = parent->AddChild(name);
    o->PlaceAt(r);
    return o;
}

// Has a colour tag and no spaces, so layout must deal with markup and with Japanese text that
// offers no blanks to break at.
const char* kParagraph =
    "今日は新しいゲームの<color=#FF6A3D>配信</color>をします。みんな、コメントで応援してね！"
    "登録者が増えると、できることも増えていきます。";

void LayoutJapaneseParagraph(benchmark::State& state) {
    Offscreen& o = Screen();
    if (!o.scene) return state.SkipWithError("no Japanese font");
    Label label;
    label.SetText(kParagraph);
    label.fontSize = 22;
    for (auto _ : state) benchmark::DoNotOptimize(o.scene->text().Layout(label, {300, 200}, 1.5f));
}
BENCHMARK(LayoutJapaneseParagraph);

// The number appended to the text differs in each iteration, so a result kept for an earlier text
// cannot serve the next one. Building the string is part of the measured time.
void RenderChangingLabel(benchmark::State& state) {
    Offscreen& o = Screen();
    if (!o.scene) return state.SkipWithError("no Japanese font");
    Label label;
    label.fontSize = 22;
    long long frame = 0;
    for (auto _ : state) {
        label.SetText(std::string(kParagraph) + std::to_string(frame));
        benchmark::DoNotOptimize(o.scene->text().Get(label, {300, 200}, 1.5f, ++frame));
    }
}
BENCHMARK(RenderChangingLabel);

void RasteriseFullScreenSvg(benchmark::State& state) {
    Offscreen& o = Screen();
    if (!o.scene) return state.SkipWithError("no Japanese font");
    SpriteCache& sprites = o.scene->sprites();
    for (auto _ : state) {
        // Empties the cache inside the timed loop, so that each Get has to make the picture again;
        // without it only the first iteration would. The cost of clearing is counted too.
        sprites.Clear();
        benchmark::DoNotOptimize(sprites.Get("bg/title", 1.5f, {540, 960}, 1, SpriteCache::Wait::Now));
    }
}
BENCHMARK(RasteriseFullScreenSvg)->Unit(benchmark::kMillisecond);

// 40 sprites, 20 labels, a faded group and a clipped list; textures made once.
void DrawBusyFrame(benchmark::State& state) {
    Offscreen& o = Screen();
    if (!o.scene) return state.SkipWithError("no Japanese font");
    InstallEngine();
    ResetEngine();
    SceneObject* canvas = World::main().CreateRoot("Canvas");
    canvas->Stretch();
    Box(canvas, "Background", {0, 0, 360, 640})->Add<Image>()->sprite = "bg/room";
    const char* icons[] = {"icon/Book", "icon/Mic", "icon/Lamp", "icon/Helix"};
    // Eight icons to a row at a pitch of 44: i = 13 gives column 5, row 1, so x = 220 and y = 44.
    for (int i = 0; i < 40; ++i)
        Box(canvas, "Icon" + std::to_string(i), {static_cast<float>(i % 8) * 44, static_cast<float>(i / 8) * 44, 40, 40})
            ->Add<Image>()
            ->sprite = icons[i % 4];
    SceneObject* fade = Box(canvas, "Fade", {0, 300, 360, 340});
    fade->Add<FadeGroup>()->alpha = 0.8f;
    fade->Add<ClipRect>();
    // y falls by 30 a row, from 320 to -250, past the 340-high group: row 11 at -10 straddles its
    // edge, and row 12, from -40 to -12, lies wholly outside. The clip therefore has rows to cut.
    for (int i = 0; i < 20; ++i) {
        SceneObject* row = Box(fade, "Row" + std::to_string(i), {10, 320 - static_cast<float>(i) * 30, 340, 28});
        Image* img = row->Add<Image>();
        img->color = {1, 1, 1, 0.9f};
        img->cornerRadius = 8;
        Label* l = Box(row, "Text", {8, 0, 320, 28})->Add<Label>();
        // Odd rows share one Japanese text; even rows mix bold markup with a number of their own.
        l->SetText(i % 2 ? "配信スタート" : "<b>Day</b> " + std::to_string(i));
        l->fontSize = 18;
    }
    long long frame = 0;
    // One untimed draw asks for the textures and Finish completes the sprites before timing
    // starts, so that the loop measures drawing and not loading. Timed frames count on from 1.
    o.scene->Draw(o.view, frame, SceneRenderer::kComplete);
    o.scene->sprites().Finish();
    for (auto _ : state) o.scene->Draw(o.view, ++frame, SceneRenderer::kComplete);
    ResetEngine();
}
BENCHMARK(DrawBusyFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
