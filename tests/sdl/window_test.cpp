#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlWindow.h"
#include "test_window.h"

namespace fs = std::filesystem;

namespace {
constexpr SDL_Color kBg{32, 64, 128, 255};

// A 540 x 960 window: the canvas fills it at 1.5 pixels per unit; drawn by
// each renderer the game may choose.
class WindowTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        oldRoot_ = Resources::Root();
        Resources::SetRoot(fs::path(STREAMER_TEST_FIXTURES) / "sdl_content");
        ASSERT_NO_FATAL_FAILURE(OpenTestWindow(GetParam(), backend_));
        window_ = dynamic_cast<SdlWindow*>(backend_.get());
        canvas_ = World::main().CreateRoot("Canvas");
        canvas_->Stretch();
        Box(canvas_, "Background", {0, 0, 360, 640})->Add<Image>()->color = Color::Rgb(kBg.r, kBg.g, kBg.b);
    }
    void TearDown() override {
        if (shot_) SDL_FreeSurface(shot_);
        ResetEngine();
        backend_.reset();
        Resources::SetRoot(oldRoot_);
    }

    // A child placed by its bottom-left corner and size in the parent's units.
    static SceneObject* Box(SceneObject* parent, const char* name, RectF r) {
        SceneObject* o = parent->AddChild(name);
        o->PlaceAt(r);
        return o;
    }
    static Label* Text(SceneObject* parent, const char* name, RectF r, const std::string& text, float size) {
        Label* l = Box(parent, name, r)->Add<Label>();
        l->SetText(text);
        l->fontSize = size;
        l->color = {1, 1, 1, 1};
        return l;
    }

    // Draws one frame and reads the picture back through a screenshot.
    void Render() {
        backend_->Present();
        std::string file = (fs::temp_directory_path() / ("sdl_window_test_" + std::to_string(getpid()) + ".png")).string();
        ASSERT_TRUE(backend_->Screenshot(file));
        if (shot_) SDL_FreeSurface(shot_);
        shot_ = nullptr;
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_TRUE(raw) << IMG_GetError();
        shot_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!std::getenv("SDL_TEST_KEEP_SHOT")) fs::remove(file);
        ASSERT_TRUE(shot_);
        ASSERT_EQ(shot_->w, Platform::screenWidth);
        ASSERT_EQ(shot_->h, Platform::screenHeight);
    }
    SDL_Color Pixel(int px, int py) const {
        px = std::clamp(px, 0, shot_->w - 1);
        py = std::clamp(py, 0, shot_->h - 1);
        Uint32 v = static_cast<const Uint32*>(shot_->pixels)[py * (shot_->pitch / 4) + px];
        return {static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255};
    }
    // The pixel at a canvas point (y up from the bottom).
    SDL_Color At(float x, float y) const {
        return Pixel(static_cast<int>(std::floor(x * 1.5f)), static_cast<int>(std::floor((640 - y) * 1.5f)));
    }
    static int Diff(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
    // Pixels over a canvas rectangle (or the band around it) that pass a test.
    int Count(RectF r, const std::function<bool(SDL_Color)>& test, float band = 0) const {
        int n = 0;
        int x0 = static_cast<int>(std::floor((r.x - band) * 1.5f)), x1 = static_cast<int>(std::ceil((r.x + r.w + band) * 1.5f));
        int y0 = static_cast<int>(std::floor((640 - r.y - r.h - band) * 1.5f)), y1 = static_cast<int>(std::ceil((640 - r.y + band) * 1.5f));
        int ix0 = static_cast<int>(std::floor(r.x * 1.5f)), ix1 = static_cast<int>(std::ceil((r.x + r.w) * 1.5f));
        int iy0 = static_cast<int>(std::floor((640 - r.y - r.h) * 1.5f)), iy1 = static_cast<int>(std::ceil((640 - r.y) * 1.5f));
        for (int y = std::max(0, y0); y < std::min(shot_->h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(shot_->w, x1); ++x) {
                bool inside = x >= ix0 && x < ix1 && y >= iy0 && y < iy1;
                if (band > 0 && inside) continue;
                if (test(Pixel(x, y))) ++n;
            }
        return n;
    }
    static bool NotBg(SDL_Color c) { return Diff(c, kBg) > 60; }

    fs::path oldRoot_;
    std::unique_ptr<Backend> backend_;
    SdlWindow* window_ = nullptr;
    SceneObject* canvas_ = nullptr;
    SDL_Surface* shot_ = nullptr;
};

#define EXPECT_COLOR(got, r_, g_, b_, tol)                                                                   \
    do {                                                                                                     \
        SDL_Color c_ = (got);                                                                                \
        EXPECT_LE(Diff(c_, SDL_Color{static_cast<Uint8>(r_), static_cast<Uint8>(g_), static_cast<Uint8>(b_), 255}), tol) \
            << "got " << int(c_.r) << "," << int(c_.g) << "," << int(c_.b);                                  \
    } while (0)
}  // namespace

TEST_P(WindowTest, DrawsTheSceneTree) {
    RectF jp{20, 540, 320, 60}, en{20, 460, 320, 60};
    Text(canvas_, "Japanese", jp, "配信スタート", 32);
    Text(canvas_, "English", en, "Start streaming", 32);
    Box(canvas_, "Svg", {20, 340, 80, 80})->Add<Image>()->sprite = "test/green";
    Box(canvas_, "Split", {120, 340, 90, 90})->Add<Image>()->sprite = "test/split";
    Box(canvas_, "Sliced", {230, 340, 110, 90})->Add<Image>()->sprite = "test/frame";
    Image* kept = Box(canvas_, "Kept", {20, 432, 100, 20})->Add<Image>();
    kept->sprite = "test/green";
    kept->preserveAspect = true;

    SceneObject* fade = Box(canvas_, "Fade", {20, 220, 100, 80});
    fade->Add<FadeGroup>()->alpha = 0.5f;
    fade->Add<Image>()->color = {1, 0, 0, 1};
    SceneObject* outer = Box(canvas_, "Outer", {140, 220, 100, 80});
    outer->Add<FadeGroup>()->alpha = 0.5f;
    SceneObject* inner = Box(outer, "Inner", {0, 0, 100, 80});
    inner->Add<FadeGroup>()->alpha = 0.5f;
    inner->Add<Image>()->color = {1, 1, 1, 1};

    SceneObject* clip = Box(canvas_, "Clip", {260, 220, 80, 80});
    clip->Add<ClipRect>();
    Box(clip, "Wide", {-20, -20, 120, 120})->Add<Image>()->color = {1, 1, 0, 1};

    SceneObject* cover = Box(canvas_, "Cover", {20, 40, 160, 160});
    cover->Add<Image>()->color = {0, 0, 0, 1};
    cover->Add<HoleMask>()->hole = Ref<SceneObject>(Box(cover, "Hole", {50, 50, 60, 60}));

    SceneObject* parent = Box(canvas_, "Parent", {200, 40, 140, 70});
    parent->Add<Image>()->color = {0, 1, 0, 1};
    Box(parent, "Child", {0, 0, 140, 70})->Add<Image>()->color = {0, 0, 1, 1};
    SceneObject* hidden = Box(canvas_, "Hidden", {200, 130, 140, 70});
    hidden->Add<Image>()->color = {1, 0, 1, 1};
    hidden->SetActive(false);
    Image* off = Box(canvas_, "Disabled", {200, 130, 140, 70})->Add<Image>();
    off->color = {0, 1, 1, 1};
    off->SetEnabled(false);

    // Particles: the burst's sprite at the object's position plus theirs, fading with age.
    ParticleBurst* burst = Box(canvas_, "Burst", {60, 625, 0, 0})->Add<ParticleBurst>();
    burst->sprite = "test/green";
    burst->particles.push_back({{0, 0}, {}, 0, 1, 20});
    burst->particles.push_back({{80, 0}, {}, 0.5f, 1, 20});
    burst->particles.push_back({{160, 0}, {}, 1, 1, 20});

    Image* round = Box(canvas_, "Round", {250, 610, 100, 28})->Add<Image>();
    round->color = {1, 1, 1, 1};
    round->cornerRadius = 12;

    Render();

    // Text pixels inside the labels, none around them; both lines centred.
    for (RectF r : {jp, en}) {
        SCOPED_TRACE(r.y);
        EXPECT_GT(Count(r, NotBg), 300);
        EXPECT_EQ(Count(r, NotBg, 6), 0);
        int left = 0, right = 0;
        for (float x = r.x; x < r.x + r.w; x += 1) {
            bool ink = Count({x, r.y, 1, r.h}, NotBg) > 0;
            if (ink && !left) left = static_cast<int>(x);
            if (ink) right = static_cast<int>(x);
        }
        EXPECT_NEAR((left + right) / 2.0, 180, 6);
    }
    EXPECT_COLOR(At(60, 380), 0x33, 0xCC, 0x66, 6);  // the SVG's colour at its centre
    // Rasterised for its drawn size: sharp one pixel from the colour edge (pixel 247.5).
    EXPECT_COLOR(Pixel(246, 382), 255, 0, 0, 30);
    EXPECT_COLOR(Pixel(248, 382), 0, 0, 255, 30);
    // Nine-slice: the border stays 5 units wide however wide the sprite is drawn.
    EXPECT_COLOR(At(232, 385), 0xFF, 0xCC, 0x00, 12);
    EXPECT_COLOR(At(240, 385), 0x00, 0x66, 0xFF, 12);
    EXPECT_COLOR(At(338, 345), 0xFF, 0xCC, 0x00, 12);
    // Kept to its square shape in the middle of a wide rectangle.
    EXPECT_COLOR(At(70, 442), 0x33, 0xCC, 0x66, 6);
    EXPECT_COLOR(At(30, 442), kBg.r, kBg.g, kBg.b, 3);
    EXPECT_COLOR(At(110, 442), kBg.r, kBg.g, kBg.b, 3);
    // Fade groups: half red over the background; two nested halves of white.
    EXPECT_COLOR(At(70, 260), (255 + 32) / 2, 32, 64, 6);
    EXPECT_COLOR(At(190, 260), 32 + (255 - 32) / 4, 64 + (255 - 64) / 4, 128 + (255 - 128) / 4, 8);
    // The clip keeps the wide child inside its rectangle.
    EXPECT_COLOR(At(300, 260), 255, 255, 0, 3);
    EXPECT_COLOR(At(250, 260), kBg.r, kBg.g, kBg.b, 3);
    EXPECT_COLOR(At(300, 310), kBg.r, kBg.g, kBg.b, 3);
    // The cover, open in the circle of its hole (centre 100,120, radius 30).
    EXPECT_COLOR(At(100, 120), kBg.r, kBg.g, kBg.b, 3);
    EXPECT_COLOR(At(100, 145), kBg.r, kBg.g, kBg.b, 3);
    EXPECT_COLOR(At(73, 93), 0, 0, 0, 3);
    EXPECT_COLOR(At(30, 50), 0, 0, 0, 3);
    EXPECT_COLOR(At(170, 190), 0, 0, 0, 3);
    // Children over parents; inactive objects and disabled images are not drawn.
    EXPECT_COLOR(At(270, 75), 0, 0, 255, 3);
    EXPECT_COLOR(At(270, 165), kBg.r, kBg.g, kBg.b, 3);
    EXPECT_COLOR(At(60, 625), 0x33, 0xCC, 0x66, 6);
    EXPECT_COLOR(At(140, 625), (0x33 + 32) / 2, (0xCC + 64) / 2, (0x66 + 128) / 2, 6);
    EXPECT_COLOR(At(220, 625), kBg.r, kBg.g, kBg.b, 3);
    EXPECT_COLOR(At(60, 637), kBg.r, kBg.g, kBg.b, 3);  // 12 units above the centre of a 20-unit particle
    // Rounded corners: the corner pixel is background, the middle filled.
    EXPECT_COLOR(At(251, 637), kBg.r, kBg.g, kBg.b, 20);
    EXPECT_COLOR(At(300, 624), 255, 255, 255, 3);
    EXPECT_COLOR(At(251, 624), 255, 255, 255, 3);
}

TEST_P(WindowTest, TextTagsAndShrinkToFit) {
    RectF tagRect{20, 540, 320, 60}, smallRect{100, 300, 160, 50}, tinyRect{100, 150, 40, 20};
    // A colour tag left open by a typing effect still colours the text.
    Text(canvas_, "Typing", tagRect, "<color=#ff0000>配信スタ", 32);
    const char* longText = "Today's stream starts now, and everyone is welcome to join";
    Label* small = Text(canvas_, "Small", smallRect, longText, 40);
    small->minFontSize = 8;
    Label* tiny = Text(canvas_, "Tiny", tinyRect, longText, 20);
    tiny->minFontSize = 12;
    Render();

    auto red = [](SDL_Color c) { return c.r > 200 && c.g < 90 && c.b < 90; };
    auto white = [](SDL_Color c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    EXPECT_GT(Count(tagRect, red), 100);
    EXPECT_EQ(Count(tagRect, white), 0);

    TextLayout lay = window_->scene().text().Layout(*small, {160, 50}, 1.5f);
    EXPECT_TRUE(lay.fits);
    EXPECT_LT(lay.scale / 1.5f * 40, 40);
    EXPECT_GE(lay.scale / 1.5f * 40, 8);
    EXPECT_GT(lay.lines.size(), 1u);
    EXPECT_GT(Count(smallRect, NotBg), 200);
    EXPECT_EQ(Count(smallRect, NotBg, 8), 0);

    // Too long even at the smallest size: clipped to the rectangle.
    TextLayout over = window_->scene().text().Layout(*tiny, {40, 20}, 1.5f);
    EXPECT_FALSE(over.fits);
    EXPECT_GT(Count(tinyRect, NotBg), 20);
    EXPECT_EQ(Count(tinyRect, NotBg, 8), 0);

    // A text is rendered once and then reused until it changes.
    const TextRenderer& text = window_->scene().text();
    size_t renders = text.renders();
    Render();
    EXPECT_EQ(text.renders(), renders);
    small->SetText("Stream");
    Render();
    EXPECT_EQ(text.renders(), renders + 1);
    // Set again to what it was, tinted and back (a pressed button), or made
    // again as it was (a panel opened again): the pictures it had serve.
    small->SetText(longText);
    Render();
    small->SetText("Stream");
    Render();
    const Color was = small->color;
    small->color = {1, 0, 0, 1};
    Render();
    small->color = was;
    Render();
    EXPECT_EQ(text.renders(), renders + 2);
    World::main().Destroy(small->object());
    Text(canvas_, "Small again", smallRect, "Stream", 40)->minFontSize = 8;
    Render();
    EXPECT_EQ(text.renders(), renders + 2);
    EXPECT_GT(Count(smallRect, NotBg), 100);
}

TEST_P(WindowTest, SpritesAreRasterisedAheadAndOnce) {
    // Inactive objects are rasterised too (in the background), without being drawn.
    SceneObject* later = Box(canvas_, "Later", {20, 20, 80, 80});
    later->Add<Image>()->sprite = "test/green";
    later->SetActive(false);
    backend_->Present();
    SpriteCache& sprites = window_->scene().sprites();
    sprites.Finish();
    size_t done = sprites.rasterised();
    EXPECT_EQ(done, 1u);
    later->SetActive(true);
    backend_->Present();
    backend_->Present();
    EXPECT_EQ(sprites.rasterised(), done) << "drawn from the texture made ahead";

    // With no time to make things a new text is left out (a new sprite too, unless
    // a background thread has it ready); the picture says it is incomplete.
    Box(canvas_, "New", {120, 20, 80, 80})->Add<Image>()->sprite = "test/split";
    Text(canvas_, "Caption", {20, 120, 300, 40}, "配信スタート", 20);
    SceneRenderer& scene = window_->scene();
    size_t renders = scene.text().renders();
    EXPECT_FALSE(scene.Draw(window_->view(), 10, 0));
    EXPECT_EQ(scene.text().renders(), renders);
    EXPECT_TRUE(scene.Draw(window_->view(), 11, SceneRenderer::kComplete));
    EXPECT_EQ(scene.text().renders(), renders + 1);
    EXPECT_EQ(sprites.rasterised(), done + 1);
}

TEST_P(WindowTest, TheTextsOfAHiddenPanelAreReadyWhenItOpens) {
    SceneObject* panel = Box(canvas_, "Panel", {20, 100, 320, 200});
    Text(panel, "Title", {10, 140, 300, 40}, "攻略本を読む", 24);
    Text(Box(panel, "Row", {10, 20, 300, 100}), "Option", {0, 0, 300, 40}, "やりこみ練習", 20);
    panel->SetActive(false);
    SceneRenderer& scene = window_->scene();
    ASSERT_TRUE(scene.Draw(window_->view(), 1, SceneRenderer::kComplete));
    size_t before = scene.text().renders();
    scene.PrepareTexts();
    EXPECT_EQ(scene.text().renders(), before + 1) << "one text a call";
    scene.PrepareTexts();
    size_t renders = scene.text().renders();
    EXPECT_EQ(renders, before + 2) << "the hidden texts are rendered between pictures";
    // Kept while hidden, long past the time an unused picture is let go.
    for (long long f = 31; f < 400; f += 30) {
        scene.Draw(window_->view(), f, SceneRenderer::kComplete);
        scene.PrepareTexts();
    }
    panel->SetActive(true);
    EXPECT_TRUE(scene.Draw(window_->view(), 400, 0)) << "the panel waited for a text";
    EXPECT_EQ(scene.text().renders(), renders);
    // Under a cover (an advert) the texts are not drawn, yet kept for when it goes.
    SceneObject* cover = Box(canvas_, "Cover", {0, 0, 360, 640});
    cover->Add<Image>()->color = {0, 0, 0, 1};
    for (long long f = 401; f < 800; f += 30) {
        scene.Draw(window_->view(), f, SceneRenderer::kComplete);
        scene.PrepareTexts();
    }
    cover->SetActive(false);
    EXPECT_TRUE(scene.Draw(window_->view(), 800, 0)) << "the screen waited for a text kept under the cover";
    EXPECT_EQ(scene.text().renders(), renders);
    Render();
    EXPECT_GT(Count({20, 100, 320, 200}, NotBg), 200);
    // The panel gone, its pictures go; the most they held is still told.
    const size_t held = scene.text().bytes();
    EXPECT_GT(held, 0u);
    World::main().Destroy(panel);
    for (long long f = 801; f < 900; f += 10) scene.Draw(window_->view(), f, SceneRenderer::kComplete);
    EXPECT_EQ(scene.text().bytes(), 0u);
    EXPECT_GE(scene.text().peakBytes(), held);
}

TEST_P(WindowTest, ANewScenesFirstPictureLetsGoOfTheLastScenesTexts) {
    Text(canvas_, "Both", {20, 500, 300, 40}, "配信スタート", 20);
    Text(canvas_, "LastOnly", {20, 400, 300, 40}, "今日の配信", 20);
    SceneRenderer& scene = window_->scene();
    ASSERT_TRUE(scene.Draw(window_->view(), 1, SceneRenderer::kComplete));
    ASSERT_EQ(scene.text().cached(), 2u);
    const size_t renders = scene.text().renders();
    World::main().RegisterScene("Next", [](World& w) {
        SceneObject* canvas = w.CreateRoot("Canvas");
        canvas->Stretch();
        Text(canvas, "Both", {20, 500, 300, 40}, "配信スタート", 20);
    });
    World::main().LoadSceneNow("Next");
    ASSERT_TRUE(scene.Draw(window_->view(), 2, SceneRenderer::kComplete));
    EXPECT_EQ(scene.text().renders(), renders) << "the text both scenes show is not made again";
    EXPECT_EQ(scene.text().cached(), 1u) << "the last scene's own text stays beside the new scene's";
}

TEST_P(WindowTest, TheRowsOfAListOutOfViewAreMadeAfterThePictureAndBeforeTheyScrollIn) {
    // A long list in a window two rows high: the picture that opens it makes only those two.
    SceneObject* list = Box(canvas_, "List", {20, 300, 320, 60});
    list->Add<ClipRect>();
    SceneObject* content = Box(list, "Content", {0, 0, 320, 60});
    constexpr int kRows = 12;
    for (int i = 0; i < kRows; ++i)
        Text(content, "Row", {0, 30.0f - 30.0f * static_cast<float>(i), 320, 30}, "配信 " + std::to_string(i + 1) + " 日目", 16);
    SceneRenderer& scene = window_->scene();
    size_t before = scene.text().renders();
    ASSERT_TRUE(scene.Draw(window_->view(), 1, SceneRenderer::kComplete));
    EXPECT_EQ(scene.text().renders(), before + 2) << "only the rows in view";
    Render();
    EXPECT_GT(Count({20, 300, 320, 60}, NotBg), 100);
    // The rest between pictures, one a call, and kept while out of view.
    for (long long f = 2; f < 2 + kRows; ++f) {
        scene.Draw(window_->view(), f, SceneRenderer::kComplete);
        scene.PrepareTexts();
    }
    size_t made = scene.text().renders();
    EXPECT_EQ(made, before + kRows);
    for (long long f = 20; f < 400; f += 30) {
        scene.Draw(window_->view(), f, SceneRenderer::kComplete);
        scene.PrepareTexts();
    }
    // Scrolled to the end: the picture waits for no text.
    content->rect.anchoredPosition.y += 30.0f * (kRows - 2);
    World::main().Layout();
    EXPECT_TRUE(scene.Draw(window_->view(), 400, 0));
    EXPECT_EQ(scene.text().renders(), made);
    Render();
    EXPECT_GT(Count({20, 300, 320, 60}, NotBg), 100);
}

TEST_P(WindowTest, WhatAShutCoverHidesIsMadeBeforeItOpens) {
    Box(canvas_, "Picture", {20, 20, 80, 80})->Add<Image>()->sprite = "test/split";
    Text(canvas_, "Caption", {20, 120, 300, 40}, "今日の配信", 20);
    SceneObject* cover = Box(canvas_, "Cover", {0, 0, 360, 640});
    cover->Add<Image>()->color = {0, 0, 0, 1};
    SceneRenderer& scene = window_->scene();
    SpriteCache& sprites = scene.sprites();
    // Not asked: the pictures under the cover are neither needed nor made.
    size_t texts = scene.text().renders(), rasters = sprites.rasterised();
    for (long long f = 1; f < 4; ++f) ASSERT_TRUE(scene.Draw(window_->view(), f, 0));
    EXPECT_EQ(scene.text().renders(), texts);
    EXPECT_FALSE(scene.CoveredReady()) << "told only for a picture drawn after the question";
    bool ready = false;
    for (long long f = 4; f < 200 && !ready; ++f) {
        scene.Draw(window_->view(), f, 0);
        sprites.Upload(4);
        ready = scene.CoveredReady();
    }
    EXPECT_TRUE(ready);
    EXPECT_EQ(scene.text().renders(), texts + 1);
    EXPECT_EQ(sprites.rasterised(), rasters + 1);
    // Open: the first picture lacks nothing and makes nothing.
    cover->SetActive(false);
    EXPECT_TRUE(scene.Draw(window_->view(), 200, 0));
    EXPECT_EQ(scene.text().renders(), texts + 1);
    // Open, the answer is whether the picture lacked anything.
    EXPECT_TRUE(scene.CoveredReady());
    Text(canvas_, "New", {20, 200, 300, 40}, "新しい文字", 20);
    scene.Draw(window_->view(), 201, 0);
    EXPECT_FALSE(scene.CoveredReady());
}

TEST_P(WindowTest, SpritesAskedForAheadKeepToTheBudgetAndTheLongestUnusedGoFirst) {
    SpriteCache& sprites = window_->scene().sprites();
    // Forty sizes of a sprite asked for ahead, twice the budget in all (0.6 to 0.9 MB each).
    auto px = [](int i) { return Vec2{400.0f + 2.0f * static_cast<float>(i), 400.0f + 2.0f * static_cast<float>(i)}; };
    for (int i = 0; i < 40; ++i) sprites.Request("test/green", 1.5f, px(i));
    // The threads make what fits, then wait for room.
    for (int i = 0; i < 60; ++i) {
        sprites.Upload(1e9);
        SDL_Delay(10);
    }
    EXPECT_LE(sprites.bytes(), SpriteCache::kBudget);
    EXPECT_GT(sprites.bytes(), SpriteCache::kBudget * 3 / 4) << "what fits is made ahead";
    EXPECT_GT(sprites.pending(), 0u) << "everything was made, over the budget";
    // One a picture waits for is made, over the budget; drawn of late, it stays
    // when the cache trims the longest unused to the budget.
    const long long frame = 1800;
    ASSERT_TRUE(sprites.Get("test/green", 1.5f, px(39), frame - 10, SpriteCache::Wait::Now));
    EXPECT_GT(sprites.bytes(), SpriteCache::kBudget - 512 * 1024);
    sprites.Trim(frame);
    EXPECT_LE(sprites.bytes(), SpriteCache::kBudget);
    EXPECT_TRUE(sprites.Peek("test/green", 1.5f, px(39)));
    // Screenshots and tests still get everything.
    sprites.Finish();
    EXPECT_EQ(sprites.pending(), 0u);
}

TEST_P(WindowTest, ANewSceneDropsWhatItDoesNotAskForAndTheLastOnesQueue) {
    SpriteCache& sprites = window_->scene().sprites();
    const Vec2 px{120, 120};
    sprites.Request("test/green", 1.5f, px);
    sprites.Request("test/split", 1.5f, px);
    sprites.Finish();
    // Far more than the budget, asked for ahead: most of it still waits for a thread.
    auto big = [](int i) { return Vec2{400.0f + 2.0f * static_cast<float>(i), 400.0f + 2.0f * static_cast<float>(i)}; };
    for (int i = 0; i < 40; ++i) sprites.Request("test/disc", 1.5f, big(i));
    ASSERT_GT(sprites.pending(), 0u);
    // The next scene shows the split sprite only: what waited is not made, and
    // once unused the green one goes although the cache is within its budget.
    sprites.BeginScene();
    sprites.Request("test/split", 1.5f, px);
    for (int i = 0; i < 60 && sprites.pending() > 0; ++i) {
        sprites.Upload(1e9);
        SDL_Delay(10);
    }
    EXPECT_EQ(sprites.pending(), 0u) << "the last scene's queue was dropped";
    const long long later = 1801;  // not a frame the cache is looked over in, but the scene's first
    sprites.Trim(later);
    EXPECT_LE(sprites.bytes(), SpriteCache::kBudget);
    EXPECT_FALSE(sprites.Peek("test/green", 1.5f, px));
    EXPECT_FALSE(sprites.Peek("test/disc", 1.5f, big(0)));
    EXPECT_TRUE(sprites.Peek("test/split", 1.5f, px));
    // One of an object made later in the scene stays, unused, within the budget.
    ASSERT_TRUE(sprites.Get("test/green", 1.5f, px, later, SpriteCache::Wait::Now));
    sprites.Trim(later + 299);
    EXPECT_TRUE(sprites.Peek("test/green", 1.5f, px));
}

TEST_P(WindowTest, ShapesGoOnceUnusedAndComeBackAlike) {
    // The wipe's cover: a field with a round hole, and a rounded panel.
    SceneObject* cover = Box(canvas_, "Cover", {20, 40, 320, 320});
    cover->Add<Image>()->color = {0, 0, 0, 1};
    cover->Add<HoleMask>()->hole = Ref<SceneObject>(Box(cover, "Hole", {60, 60, 201, 201}));
    SceneObject* panel = Box(canvas_, "Round", {40, 500, 200, 60});
    Image* round = panel->Add<Image>();
    round->color = {1, 1, 1, 1};
    round->cornerRadius = 13;
    Render();
    SDL_Surface* before = SDL_DuplicateSurface(shot_);
    const ShapeCache& shapes = window_->scene().shapes();
    const size_t made = shapes.bytes();
    ASSERT_GT(made, 0u);
    SceneRenderer& scene = window_->scene();
    // Drawn every frame they stay; hidden for two seconds they go.
    EXPECT_TRUE(scene.Draw(window_->view(), 300, SceneRenderer::kComplete));
    EXPECT_EQ(shapes.bytes(), made);
    cover->SetActive(false);
    panel->SetActive(false);
    for (long long f = 301; f <= 450; ++f) scene.Draw(window_->view(), f, SceneRenderer::kComplete);
    EXPECT_EQ(shapes.bytes(), 0u);
    // Made again, the same picture, pixel for pixel.
    cover->SetActive(true);
    panel->SetActive(true);
    Render();
    EXPECT_EQ(shapes.bytes(), made);
    int off = 0;
    for (int y = 0; y < shot_->h; ++y)
        for (int x = 0; x < shot_->w; ++x)
            off += static_cast<const Uint32*>(shot_->pixels)[y * shot_->pitch / 4 + x] !=
                   static_cast<const Uint32*>(before->pixels)[y * before->pitch / 4 + x];
    EXPECT_EQ(off, 0);
    SDL_FreeSurface(before);
}

TEST_P(WindowTest, TheWipesHoleKeepsOnlyTheSizeItIsDrawnAt) {
    // The cover's hole grows through the sizes of its texture, up to the
    // largest; the sizes it has left go at once, not after two seconds, and
    // so does the last once the cover is gone.
    SceneObject* cover = Box(canvas_, "Cover", {0, 0, 360, 640});
    cover->Add<Image>()->color = Color::Rgb(0x22, 0x22, 0x55);
    SceneObject* hole = Box(cover, "Hole", {-340, -20, 1040, 1040});
    hole->Add<Image>()->color = {1, 1, 1, 0};
    cover->Add<HoleMask>()->hole = hole;
    SceneRenderer& scene = window_->scene();
    const ShapeCache& shapes = scene.shapes();
    for (int f = 1; f <= 40; ++f) {
        const float k = static_cast<float>(f) / 40;
        hole->rect.localScale = {k, k, 1};
        scene.Draw(window_->view(), f, SceneRenderer::kComplete);
    }
    // SDL's software renderer makes the opaque cover's edge at its size: no hole texture at all.
    if (std::string(GetParam()) == "software") {
        EXPECT_EQ(shapes.peakBytes(), 0u);
        return;
    }
    const auto side = static_cast<size_t>(std::lround(std::sqrt(static_cast<double>(shapes.bytes() / 4))));
    EXPECT_EQ(side * side * 4, shapes.bytes()) << "one square texture is left";
    EXPECT_GE(side, 512u);
    EXPECT_EQ(shapes.peakBytes(), shapes.bytes()) << "no frame held a hole of another size beside the one it drew";
    // The wipe done, its hole goes with the first frame drawn without it.
    cover->SetActive(false);
    for (long long f = 41; f <= 42; ++f) scene.Draw(window_->view(), f, SceneRenderer::kComplete);
    EXPECT_EQ(shapes.bytes(), 0u);
}

TEST_P(WindowTest, ALookNotYetMadeIsDrawnFromAnotherRasterOfItsSprite) {
    Image* img = Box(canvas_, "Button", {20, 20, 40, 40})->Add<Image>();
    img->sprite = "test/split";
    img->alsoShows = {"test/green"};
    Render();
    SpriteCache& sprites = window_->scene().sprites();
    sprites.Finish();
    size_t done = sprites.rasterised();
    // The look it may switch to was made ahead with the scene.
    img->sprite = "test/green";
    SceneRenderer& scene = window_->scene();
    EXPECT_TRUE(scene.Draw(window_->view(), 10, 0));
    EXPECT_EQ(sprites.rasterised(), done);
    // Twice the size, with no time to make it: its small raster serves, and the picture is whole.
    img->object()->rect.sizeDelta = {80, 80};
    EXPECT_TRUE(scene.Draw(window_->view(), 11, 0));
    EXPECT_EQ(sprites.rasterised(), done);
}

TEST_P(WindowTest, AnOpaquePictureOverTheCanvasHidesOnlyWhatLiesUnderIt) {
    Box(canvas_, "Under", {20, 20, 80, 80})->Add<Image>()->color = {1, 0, 0, 1};
    // A clip outside the canvas ends its subtree early: the order of drawing still matches.
    SceneObject* away = Box(canvas_, "Away", {400, 0, 10, 10});
    away->Add<ClipRect>();
    Box(away, "Inside", {0, 0, 10, 10})->Add<Image>();
    Image* cover = Box(canvas_, "Cover", {0, 0, 360, 640})->Add<Image>();
    cover->sprite = "test/green";
    Box(canvas_, "Over", {200, 20, 80, 80})->Add<Image>()->color = {0, 0, 1, 1};
    Render();
    EXPECT_COLOR(At(60, 60), 0x33, 0xCC, 0x66, 6);
    EXPECT_COLOR(At(240, 60), 0, 0, 255, 6);
    // See-through, it hides nothing.
    cover->color.a = 0.5f;
    Render();
    EXPECT_COLOR(At(60, 60), (0x33 + 255) / 2, 0xCC / 2, 0x66 / 2, 8);
    EXPECT_COLOR(At(160, 300), (0x33 + kBg.r) / 2, (0xCC + kBg.g) / 2, (0x66 + kBg.b) / 2, 8);
    EXPECT_COLOR(At(240, 60), 0, 0, 255, 6);
}

TEST_P(WindowTest, OnlyTheOpaqueMiddleOfAPictureHidesWhatLiesUnderIt) {
    Box(canvas_, "Corner", {0, 0, 20, 20})->Add<Image>()->color = {1, 0, 0, 1};
    // A disc whose box covers the canvas but whose round edge does not: the corner shows.
    SceneObject* disc = Box(canvas_, "Disc", {-20, -30, 400, 700});
    disc->Add<Image>()->sprite = "test/disc";
    Render();
    EXPECT_COLOR(At(5, 5), 255, 0, 0, 6);
    EXPECT_COLOR(At(180, 320), 0x33, 0x66, 0xCC, 6);
    // Grown until its opaque middle covers the canvas: all disc.
    disc->rect.anchoredPosition = {-300, -500};
    disc->rect.sizeDelta = {960, 1640};
    Render();
    EXPECT_COLOR(At(5, 5), 0x33, 0x66, 0xCC, 6);
}

TEST_P(WindowTest, ALargeDiscIsFilledInsideAndBlendedOnlyAtItsEdge) {
    // Drawn large and opaque, the disc's middle is filled and only its edge
    // stretched; a touch see-through, it is one stretched copy. The two agree
    // but for the edge's rounding, and the tint holds inside.
    Box(canvas_, "White", {0, 0, 360, 640})->Add<Image>();
    Image* disc = Box(canvas_, "Disc", {-20, -30, 400, 700})->Add<Image>();
    disc->sprite = "test/disc";
    disc->color = {1, 0.5f, 0.5f, 1};
    Render();
    EXPECT_COLOR(At(180, 320), 0x33, 0x33, 0x66, 6);
    std::vector<SDL_Color> filled;
    for (int y = 0; y < shot_->h; ++y)
        for (int x = 0; x < shot_->w; ++x) filled.push_back(Pixel(x, y));
    disc->color.a = 254.0f / 255;
    Render();
    // The edge's rounding differs a pixel here and there; a band drawn wrong differs along a row.
    int off = 0, worstRow = 0;
    for (int y = 0; y < shot_->h; ++y) {
        int far = 0;
        for (int x = 0; x < shot_->w; ++x) {
            int d = Diff(filled[static_cast<size_t>(y * shot_->w + x)], Pixel(x, y));
            off += d > 12;
            far += d > 200;
        }
        worstRow = std::max(worstRow, far);
    }
    EXPECT_LE(worstRow, 4) << "a row of a band unlike the whole copy";
    EXPECT_LE(off, shot_->w * shot_->h / 100);
}

TEST_P(WindowTest, ManyDiscsUnderACoverWithAHoleAreRoundAtEverySize) {
    // Forty discs of many sizes, overlapping, two tints, and over them the
    // wipe's cover with a round hole: more disc edge than one picture's
    // pieces hold at first. Every pixel clear of an edge is the colour the
    // shapes give it, laid one over the other.
    struct Round {
        float cx, cy, radius;  // in pixels
        SDL_Color colour;
    };
    std::vector<Image*> images;
    for (int i = 0; i < 40; ++i) {
        const float d = 60 + static_cast<float>((i * 29) % 180), x = static_cast<float>((i * 37) % 300) + 30,
                    y = static_cast<float>((i * 53) % 580) + 30;
        Image* disc = Box(canvas_, "Disc", {x - d / 2, y - d / 2, d, d})->Add<Image>();
        disc->sprite = "test/disc";
        if (i % 2 == 1) disc->color = {1, 0.5f, 0.5f, 1};
        // Scaled, as the wipe's growing discs are: not at the size of their rasters.
        const float k = i % 3 == 0 ? 0.93f : 1.07f;
        disc->object()->rect.localScale = {k, k, 1};
        images.push_back(disc);
    }
    SceneObject* cover = Box(canvas_, "Cover", {0, 0, 360, 640});
    cover->Add<Image>()->color = Color::Rgb(0x22, 0x22, 0x55);
    SceneObject* hole = Box(cover, "Hole", {60, 100, 240, 240});
    hole->Add<Image>()->color = {1, 1, 1, 0};
    cover->Add<HoleMask>()->hole = hole;
    const Round open{180 * 1.5f, (640 - 220) * 1.5f, 180, {0x22, 0x22, 0x55, 255}};
    Render();
    std::vector<Round> discs;
    for (Image* img : images) {
        const RectF r = img->object()->WorldRect();
        discs.push_back({(r.x + r.w / 2) * 1.5f, (640 - r.y - r.h / 2) * 1.5f, std::abs(r.w) * 0.75f,
                         img->color.g < 1 ? SDL_Color{0x33, 0x33, 0x66, 255} : SDL_Color{0x33, 0x66, 0xCC, 255}});
    }
    // Within 1.5 pixels of an edge the renderers round and filter in their own ways.
    enum Side { kIn, kOut, kEdge };
    auto side = [](const Round& r, int x, int y) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - r.cx, static_cast<float>(y) + 0.5f - r.cy);
        return d <= r.radius - 1.5f ? kIn : d >= r.radius + 1.5f ? kOut : kEdge;
    };
    int checked = 0, wrong = 0;
    for (int y = 0; y < shot_->h; ++y)
        for (int x = 0; x < shot_->w; ++x) {
            // Outside the hole the cover; inside it the background and the discs over it, in order.
            Side s = side(open, x, y);
            SDL_Color want = s == kIn ? kBg : open.colour;
            for (size_t i = 0; s == kIn && i < discs.size(); ++i) {
                const Side ds = side(discs[i], x, y);
                if (ds == kIn) want = discs[i].colour;
                if (ds == kEdge) s = kEdge;
            }
            if (s == kEdge) continue;
            ++checked;
            if (Diff(Pixel(x, y), want) > 6 && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(Pixel(x, y).r) << "," << int(Pixel(x, y).g) << ","
                              << int(Pixel(x, y).b) << ", not " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }
    EXPECT_GT(checked, shot_->w * shot_->h * 8 / 10);
    EXPECT_EQ(wrong, 0);
}

TEST_P(WindowTest, ACoverWithItsHoleShutHidesWhatLiesUnderIt) {
    // Under the shut cover a text not rendered yet leaves the picture complete;
    // once the hole opens over it, it is wanted.
    Text(canvas_, "Under", {0, 20, 120, 40}, "配信スタート", 20);
    SceneObject* cover = Box(canvas_, "Cover", {0, 0, 360, 640});
    cover->Add<Image>()->color = Color::Rgb(0x22, 0x22, 0x55);
    SceneObject* hole = Box(cover, "Hole", {0, 0, 120, 120});
    hole->Add<Image>()->color = {1, 1, 1, 0};
    hole->rect.localScale = {0, 0, 0};
    cover->Add<HoleMask>()->hole = hole;
    SceneRenderer& scene = window_->scene();
    EXPECT_TRUE(scene.Draw(window_->view(), 1, 0));
    hole->rect.localScale = {1, 1, 1};
    EXPECT_FALSE(scene.Draw(window_->view(), 2, 0));
    Render();
    EXPECT_COLOR(At(300, 600), 0x22, 0x22, 0x55, 6);
}

TEST_P(WindowTest, ALargeHoleInTheCoverIsLeftOutInsideAndBlendedOnlyAtItsEdge) {
    // The wipe's cover, opaque, with a hole larger than the screen is wide:
    // filled outside the circle, nothing drawn inside, its edge stretched; a
    // touch see-through, it is one stretched copy. The two agree but for the
    // edge's rounding.
    Box(canvas_, "Under", {0, 0, 360, 640})->Add<Image>()->color = Color::Rgb(0x33, 0x99, 0x33);
    SceneObject* cover = Box(canvas_, "Cover", {0, 0, 360, 640});
    Image* ink = cover->Add<Image>();
    ink->color = Color::Rgb(0x22, 0x22, 0x55);
    SceneObject* hole = Box(cover, "Hole", {-40, 40, 440, 440});
    hole->Add<Image>()->color = {1, 1, 1, 0};
    cover->Add<HoleMask>()->hole = hole;
    Render();
    EXPECT_COLOR(At(180, 260), 0x33, 0x99, 0x33, 6);
    EXPECT_COLOR(At(180, 620), 0x22, 0x22, 0x55, 6);
    std::vector<SDL_Color> banded;
    for (int y = 0; y < shot_->h; ++y)
        for (int x = 0; x < shot_->w; ++x) banded.push_back(Pixel(x, y));
    ink->color.a = 254.0f / 255;
    Render();
    int off = 0, worstRow = 0;
    for (int y = 0; y < shot_->h; ++y) {
        int far = 0;
        for (int x = 0; x < shot_->w; ++x) {
            int d = Diff(banded[static_cast<size_t>(y * shot_->w + x)], Pixel(x, y));
            off += d > 12;
            far += d > 200;
        }
        worstRow = std::max(worstRow, far);
    }
    EXPECT_LE(worstRow, 4) << "a row of a band unlike the whole copy";
    EXPECT_LE(off, shot_->w * shot_->h / 100);
}

TEST_P(WindowTest, APngNineSliceKeepsItsBorderAtAnySize) {
    // A 60-pixel picture with a 10-pixel border, drawn over 110 x 90 units.
    Box(canvas_, "Sliced", {20, 20, 110, 90})->Add<Image>()->sprite = "test/frame_png";
    Render();
    EXPECT_COLOR(At(24, 60), 0xFF, 0xCC, 0x00, 12);
    EXPECT_COLOR(At(34, 60), 0x00, 0x66, 0xFF, 12);
    EXPECT_COLOR(At(126, 60), 0xFF, 0xCC, 0x00, 12);
    EXPECT_COLOR(At(116, 60), 0x00, 0x66, 0xFF, 12);
    EXPECT_COLOR(At(75, 106), 0xFF, 0xCC, 0x00, 12);
}

TEST_P(WindowTest, AResizingSpriteIsRasterisedNowAndThenAndExactlyAtRest) {
    SceneObject* grow = Box(canvas_, "Grow", {20, 20, 40, 40});
    grow->Add<Image>()->sprite = "test/split";
    Render();
    SpriteCache& sprites = window_->scene().sprites();
    sprites.Finish();
    size_t before = sprites.rasterised();
    for (int i = 1; i <= 20; ++i) {
        grow->rect.sizeDelta = {40.0f + static_cast<float>(i), 40.0f + static_cast<float>(i)};
        backend_->Present();
    }
    sprites.Finish();
    EXPECT_LE(sprites.rasterised() - before, 4u) << "a raster per size step, not per frame";
    backend_->Present();
    sprites.Finish();
    Render();
    // At rest, 60 units wide (90 pixels from pixel 30): its own raster, copied pixel for pixel.
    const SpriteCache::Texture* t = sprites.Peek("test/split", 1.5f, {90, 90});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->w, 90);
    EXPECT_COLOR(Pixel(74, 880), 255, 0, 0, 30);
    EXPECT_COLOR(Pixel(75, 880), 0, 0, 255, 30);
}

TEST_P(WindowTest, ASpriteHoldsOnlyWhatShowsAndIsDrawnWhereItWas) {
    // A red block in the lower left of a see-through square (40 units: 60 pixels
    // from pixel 30, 870; the block 12 x 18 of them, 6 from the left, 33 from the
    // top), scaled about its bottom-left corner.
    struct Case {
        const char* name;
        Vec3 scale;
        SDL_Rect red;  // the pixels it covers
    } cases[] = {
        {"at size", {1, 1, 1}, {30 + 6, 870 + 33, 12, 18}},
        {"mirrored", {-1, 1, 1}, {30 - 6 - 12, 870 + 33, 12, 18}},
        {"stretched twice", {2, 2, 1}, {30 + 6 * 2, 930 - 120 + 33 * 2, 12 * 2, 18 * 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Box(canvas_, "Margin", {20, 20, 40, 40});
        o->Add<Image>()->sprite = "test/margin";
        o->rect.localScale = c.scale;
        Render();
        const SpriteCache::Texture* t = window_->scene().sprites().Peek("test/margin", 1.5f, {60, 60});
        ASSERT_TRUE(t);
        EXPECT_EQ(t->w, 60);
        EXPECT_EQ(t->held.w * t->held.h, 14 * 20) << "the block and a pixel around it";
        int x0 = 540, y0 = 960, x1 = 0, y1 = 0;
        for (int y = 800; y < 960; ++y)
            for (int x = 0; x < 160; ++x)
                if (Pixel(x, y).r > 150) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        EXPECT_EQ(x0, c.red.x);
        EXPECT_EQ(y0, c.red.y);
        EXPECT_EQ(x1 - x0, c.red.w);
        EXPECT_EQ(y1 - y0, c.red.h);
        World::main().Destroy(o);
    }
}

TEST_P(WindowTest, ATallerWindowGetsBarsAboveAndBelow) {
    Text(canvas_, "Caption", {20, 300, 320, 40}, "配信スタート", 20);
    Render();
    SDL_SetWindowSize(window_->window(), 540, 1200);
    for (int i = 0; i < 100 && Platform::screenHeight != 1200; ++i) {
        SDL_Delay(10);
        backend_->PollEvents();
    }
    ASSERT_EQ(Platform::screenHeight, 1200);
    Render();
    // The canvas keeps 540 x 960 pixels in the middle; 120-pixel bars above and below.
    SDL_Color bars{0x2E, 0x2D, 0x5C, 255};
    EXPECT_COLOR(Pixel(270, 60), bars.r, bars.g, bars.b, 0);
    EXPECT_COLOR(Pixel(10, 1190), bars.r, bars.g, bars.b, 0);
    EXPECT_COLOR(Pixel(270, 119), bars.r, bars.g, bars.b, 0);
    EXPECT_COLOR(Pixel(270, 121), kBg.r, kBg.g, kBg.b, 0);
    EXPECT_COLOR(Pixel(270, 1078), kBg.r, kBg.g, kBg.b, 0);
    EXPECT_COLOR(Pixel(270, 1081), bars.r, bars.g, bars.b, 0);
    EXPECT_EQ(window_->view().scale, 1.5f);
}

TEST_P(WindowTest, BackgroundFlushesTheStoreAndClosingEndsTheLoop) {
    fs::path dir = fs::temp_directory_path() / ("sdl_store_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "save.db").string();
    ASSERT_TRUE(KeyValueStore::main().Open(file));
    KeyValueStore::main().SetInt("day", 12);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);  // the filter runs as the event arrives
    {
        KeyValueStore other;
        ASSERT_TRUE(other.Open(file));
        EXPECT_EQ(other.GetInt("day"), 12);
        other.Close();
    }
    KeyValueStore::main().Close();
    fs::remove_all(dir);

    EXPECT_TRUE(backend_->PollEvents());
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(backend_->PollEvents());
}

// Without X11 or Wayland the window cannot open; the message says what to do instead.
INSTANTIATE_TEST_SUITE_P(Renderers, WindowTest, testing::Values("software", "gpu"),
                         [](const auto& param) { return std::string(param.param); });

TEST(SdlBackend, NoDisplayIsAClearError) {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    WindowSettings o;
    std::string error;
    auto backend = CreateSdlBackend(o, error);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    if (backend) GTEST_SKIP() << "this machine has a display without X11 or Wayland (a console)";
    EXPECT_NE(error.find("no display could be opened"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
}
