// A renderer that keeps its picture between frames draws again only where the
// scene changed: its picture must equal one drawn whole, frame after frame.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/CanvasView.h"
#include "platform/sdl/FontLookup.h"
#include "platform/sdl/SceneRenderer.h"

namespace fs = std::filesystem;

namespace {
// A 540 x 960 picture in memory, drawn by SDL's software renderer.
struct Picture {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    // The software renderer draws straight into the surface's memory, which is what
    // FirstDifference later reads.
    explicit Picture(const JapaneseFonts& fonts) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        scene = std::make_unique<SceneRenderer>(renderer, fonts);
    }
    // Released in reverse order of creation: the scene uses the renderer, and the renderer draws
    // into a surface it does not own.
    ~Picture() {
        scene.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Invalidate makes the scene forget what it kept, so the whole picture is drawn again; without
    // it only the changed parts are. Presenting flushes any drawing SDL still has queued, so the
    // surface is complete before its pixels are compared.
    void Draw(long long frame, bool whole) {
        if (whole) scene->Invalidate();
        scene->Draw(CanvasView::ForOutput(540, 960), frame, SceneRenderer::kComplete);
        SDL_RenderPresent(renderer);
    }
    // The first pixel (x, y) that differs from `o`'s, or none.
    std::string FirstDifference(const Picture& o) const {
        // Rows are compared as blocks first, and only a row that differs is searched pixel by
        // pixel. The result reads like "37,120"; an empty string means the pictures are equal.
        // Both pictures have the same fixed size, so one set of bounds serves for both.
        for (int y = 0; y < surface->h; ++y) {
            auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(o.surface->pixels) + y * o.surface->pitch);
            if (std::memcmp(a, b, static_cast<size_t>(surface->w) * 4) == 0) continue;
            for (int x = 0; x < surface->w; ++x)
                if (a[x] != b[x]) return std::to_string(x) + "," + std::to_string(y);
        }
        return "";
    }
};

SceneObject* Box(SceneObject* parent, const std::string& name, RectF r) {
    SceneObject* o = parent->AddChild(name);
    o->PlaceAt(r);
    return o;
}

class DrawListTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A machine without the fonts skips the test instead of failing it.
        if (!FindJapaneseFonts(fonts_, error)) GTEST_SKIP() << error;
        ASSERT_EQ(TTF_Init(), 0);
        // The content root is shared by the whole process, so the old one is remembered here and
        // put back in TearDown.
        oldRoot_ = Resources::Root();
        Resources::SetRoot(fs::path(STREAMER_TEST_FIXTURES) / "sdl_content");
        InstallEngine();
        ResetEngine();
        // Set before either renderer exists, so that both are created under the same setting.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        kept_ = std::make_unique<Picture>(fonts_);
        whole_ = std::make_unique<Picture>(fonts_);
    }
    // The pictures go before TTF_Quit because fonts must be closed while the library is still
    // running.
    void TearDown() override {
        ResetEngine();
        kept_.reset();
        whole_.reset();
        Resources::SetRoot(oldRoot_);
        TTF_Quit();
    }
    JapaneseFonts fonts_;
    fs::path oldRoot_;
    // Both draw the same World. The test never invalidates kept_, while whole_ is invalidated
    // before each of its draws and serves as the reference.
    std::unique_ptr<Picture> kept_, whole_;
};
}  // namespace

// The steps build on each other: each starts from the scene the previous one left, and some use
// objects that earlier steps created. Moving or removing one can change what the later ones test,
// or leave them a null pointer.
TEST_F(DrawListTest, APictureDrawnOnlyWhereItChangedEqualsOneDrawnWhole) {
    SceneObject* canvas = World::main().CreateRoot("Canvas");
    canvas->Stretch();
    // Later siblings are drawn over earlier ones, so the order of these calls decides what covers
    // what. The scene mixes opaque, see-through, rounded, clipped, faded, nine-slice and masked
    // pictures, so that the steps can change each kind.
    Box(canvas, "Background", {0, 0, 360, 640})->Add<Image>()->color = Color::Rgb(30, 60, 120);
    Image* slab = Box(canvas, "Slab", {30, 300, 300, 240})->Add<Image>();
    slab->color = Color::Rgb(90, 160, 90);
    Image* disc = Box(canvas, "Disc", {40, 400, 120, 120})->Add<Image>();
    disc->sprite = "test/disc";
    Image* card = Box(canvas, "Card", {180, 420, 150, 90})->Add<Image>();
    card->color = {1, 0.8f, 0.2f, 0.6f};
    card->cornerRadius = 12;
    SceneObject* list = Box(canvas, "List", {20, 100, 320, 260});
    list->Add<ClipRect>();
    FadeGroup* fade = list->Add<FadeGroup>();
    Image* row = Box(list, "Row", {0, 200, 320, 40})->Add<Image>();
    row->color = Color::Rgb(200, 80, 80);
    Label* label = Box(list, "Text", {10, 120, 300, 50})->Add<Label>();
    label->SetText("配信スタート");
    label->fontSize = 28;
    SceneObject* frame = Box(canvas, "Frame", {200, 40, 140, 50});
    frame->Add<Image>()->sprite = "test/frame";
    SceneObject* cover = Box(canvas, "Cover", {10, 560, 110, 70});
    cover->Add<Image>()->color = Color::Rgb(40, 30, 80);
    SceneObject* hole = Box(cover, "Hole", {35, 15, 40, 40});
    hole->Add<Image>()->color = {1, 1, 1, 0};
    cover->Add<HoleMask>()->hole = hole;
    Image* dots[2] = {Box(canvas, "DotLow", {4, 4, 10, 10})->Add<Image>(), Box(canvas, "DotHigh", {346, 626, 10, 10})->Add<Image>()};

    // Filled in by the steps that create them. The lambdas capture by reference, so later steps
    // see the pointers set by then.
    Image* big = nullptr;
    Image* veil = nullptr;
    Image* overVeil = nullptr;
    // What each change may draw again at most, in pixels of the 540 x 960 picture (-1: not checked).
    constexpr long long kAny = -1, kQuarter = 540 * 960 / 4;
    struct Step {
        const char* what;
        std::function<void()> change;
        // Steps that give no limit are checked for equal pictures only. A limit of 0 demands that
        // nothing at all is drawn again. The slab's limit is 81,000: growing from 450 x 360 to 462
        // x 372 pixels adds only 9,864, while drawing it whole would take over 160,000.
        long long mostDrawn = kAny;
    } steps[] = {
        {"nothing changes", [] {}, 0},
        {"a picture moves", [&] { disc->object()->rect.anchoredPosition.x += 37; }, kQuarter},
        // Far apart: two small rectangles, not the picture between them.
        {"two small pictures in opposite corners change colour", [&] {
             // Each dot is 15 pixels across, well within 48 x 48. One rectangle around both would
             // be 528 x 948 pixels, far over the limit of 4,608.
             for (Image* d : dots) d->color = Color::Rgb(240, 40, 40);
         }, 2 * 48 * 48},
        // Only the strips it reaches, not the slab again (450 x 360 pixels).
        {"a plain slab grows a little", [&] { slab->object()->rect.sizeDelta = {308, 248}; }, 450 * 360 / 2},
        {"a picture grows (stretched)", [&] { disc->object()->rect.localScale = {1.3f, 1.3f, 1}; }},
        // Past its largest raster a disc is drawn stretched from frame to frame, as the wipe's are.
        {"a disc larger than its rasters comes", [&] {
             // 840 pixels across in a picture 540 wide, so it also runs off both sides.
             big = Box(canvas, "Big", {-100, 80, 560, 560})->Add<Image>();
             big->sprite = "test/disc";
         }},
        {"it changes colour", [&] { big->color = Color::Rgb(250, 200, 60); }},
        {"it goes", [&] { World::main().Destroy(big->object()); }},
        {"a cover's hole grows", [&] { hole->rect.localScale = {1.4f, 1.4f, 1}; }},
        {"a see-through card changes colour", [&] { card->color = {0.2f, 0.9f, 0.4f, 0.5f}; }},
        {"a row moves inside the clip, partly out", [&] { row->object()->rect.anchoredPosition.y = 240; }},
        {"a group fades", [&] { fade->alpha = 0.5f; }},
        {"a text changes", [&] { label->SetText("次の日"); }},
        {"a picture is hidden", [&] { disc->object()->SetActive(false); }},
        {"a picture comes back over the others", [&] {
             // The disc returns and changes its place in the drawing order within one frame, so it
             // must now cover what used to cover it.
             disc->object()->SetActive(true);
             disc->object()->SetAsLastSibling();
         }},
        {"a new picture is added under the others", [&] {
             SceneObject* o = Box(canvas, "New", {100, 300, 60, 60});
             o->Add<Image>()->color = Color::Rgb(250, 250, 250);
             // First puts it below even the background, which would hide it. Moving the background
             // to first again leaves the new picture just above it.
             o->SetAsFirstSibling();
             canvas->Child("Background")->SetAsFirstSibling();
         }},
        {"a nine-slice is resized", [&] { frame->rect.sizeDelta = {100, 70}; }},
        {"a picture is destroyed", [&] { World::main().Destroy(card->object()); }},
        // A see-through colour over the whole screen, fading: what lies beneath is kept, the colour blended over it.
        {"a veil comes over everything", [&] {
             // Created last, so it lies over everything so far. Being see-through, it can't hide a
             // change beneath it: the steps that follow change the veil, what lies under it, or
             // both in one frame.
             veil = Box(canvas, "Veil", {0, 0, 360, 640})->Add<Image>();
             veil->color = {0.2f, 0.4f, 0.9f, 0.1f};
         }},
        {"it thickens", [&] { veil->color.a = 0.35f; }},
        {"it is half through", [&] { veil->color.a = 128 / 255.0f; }},
        {"a picture moves beneath it", [&] { disc->object()->rect.anchoredPosition.x -= 50; }},
        {"a text changes beneath it while it thickens", [&] {
             label->SetText("配信スタート");
             veil->color.a = 0.8f;
         }},
        {"a picture comes over it", [&] {
             overVeil = Box(canvas, "OverVeil", {60, 60, 90, 90})->Add<Image>();
             overVeil->sprite = "test/disc";
         }},
        {"it thins with the picture over it", [&] { veil->color.a = 0.5f; }},
        {"a plain slab comes over it", [&] { overVeil->sprite.clear(); }},
        {"a picture beneath it moves under the slab", [&] {
             // At 1.7 times its size the disc is 204 units across against the slab's 90, so part
             // of it is hidden and part still shows through the veil.
             disc->object()->rect.anchoredPosition = {70, 70};
             disc->object()->rect.localScale = {1.7f, 1.7f, 1};
         }},
        // What the slab hid beneath the veil, while it moved, shows.
        {"the slab goes", [&] { World::main().Destroy(overVeil->object()); }},
        {"it goes", [&] { World::main().Destroy(veil->object()); }},
    };
    long long n = 0;
    // Fills the kept picture before the first step, which allows no drawing at all.
    kept_->Draw(++n, false);
    for (auto& step : steps) {
        step.change();
        // Brings the objects' rectangles up to date with the change before either picture is
        // drawn.
        World::main().Layout();
        kept_->Draw(++n, false);
        // Given the same frame number as the kept picture, so nothing that depends on it can make
        // the two differ.
        whole_->Draw(n, true);
        // Not fatal, so one wrong step still lets the later ones run and report.
        EXPECT_EQ(kept_->FirstDifference(*whole_), "") << "after: " << step.what;
        if (step.mostDrawn != kAny) {
            // Read from the kept picture's scene right after its draw; the other one draws
            // everything each time, so its count would say nothing.
            EXPECT_LE(kept_->scene->drawList().damagedPixels(), step.mostDrawn) << "drawn again after: " << step.what;
        }
    }
}
