// The busiest screens of a day, drawn by each renderer, against pictures of
// them kept in tests/fixtures/busy_screens: the game list, the performance and
// the wipe between days. STREAMER_RECORD_SCREENS=1 writes the pictures anew.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../game_harness.h"
#include "test_window.h"

namespace fs = std::filesystem;

namespace {
// The caller owns the returned surface and must free it. Converting to ARGB8888 makes each pixel
// one 32-bit value, whatever format the PNG was stored in, which Check relies on when it reads
// pixels as Uint32. A file that can't be loaded or converted gives null.
SDL_Surface* LoadArgb(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

class BusyScreensTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // A fatal failure inside a helper only returns from that helper, so the macro is needed to
        // end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(OpenTestWindow(GetParam(), backend_));
    }
    void TearDown() override {
        ResetEngine();
        backend_.reset();
    }

    // The picture of this frame against the kept one: every pixel within a
    // little of it (the two renderers' own rounding), nearly all exactly.
    void Check(const std::string& name) {
        backend_->Present();
        // Each renderer has a picture of its own, such as software-game-list.png, so the two are
        // never compared with each other.
        fs::path kept = fs::path(STREAMER_TEST_FIXTURES) / "busy_screens" / (std::string(GetParam()) + "-" + name + ".png");
        // The process id keeps test processes running side by side from overwriting each other's
        // screenshot.
        std::string file = (fs::temp_directory_path() / ("busy_screens_" + std::to_string(getpid()) + ".png")).string();
        ASSERT_TRUE(backend_->Screenshot(file));
        // Being set is enough, whatever the value. A recording run returns before any comparison,
        // so its pass says nothing about the pictures.
        if (std::getenv("STREAMER_RECORD_SCREENS")) {
            fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
            fs::remove(file);
            return;
        }
        SDL_Surface* got = LoadArgb(file);
        SDL_Surface* want = LoadArgb(kept.string());
        // Removed before the assertions, so that a failed comparison leaves no temporary file
        // behind.
        fs::remove(file);
        ASSERT_TRUE(got && want) << "no picture " << kept;
        // The loop below indexes both surfaces with the width and height of the new one, so the
        // sizes must agree first.
        ASSERT_EQ(got->w, want->w);
        ASSERT_EQ(got->h, want->h);
        int off = 0, far = 0;
        for (int y = 0; y < got->h; ++y)
            for (int x = 0; x < got->w; ++x) {
                // The pitch is in bytes and may include padding, so it is divided by 4 to step in
                // whole pixels.
                auto px = [&](SDL_Surface* s) { return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; };
                Uint32 a = px(got), b = px(want);
                if (a == b) continue;
                ++off;
                // Shifts 0, 8 and 16 cover blue, green and red. A blue of 0x30 against 0x39
                // differs by 9 and counts as far; 0x38 would only count as off. A difference in
                // alpha alone is off but not far. The break counts a pixel once however many
                // channels differ.
                for (int shift = 0; shift < 24; shift += 8)
                    if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 8) {
                        ++far;
                        break;
                    }
            }
        EXPECT_EQ(far, 0) << name << ": pixels unlike the kept picture";
        // One pixel in a thousand, rounded down: 518 for a 540 x 960 picture.
        EXPECT_LE(off, got->w * got->h / 1000) << name << ": pixels a little off";
        SDL_FreeSurface(got);
        SDL_FreeSurface(want);
    }

    GameHarness g;
    std::unique_ptr<Backend> backend_;
};
}  // namespace

TEST_P(BusyScreensTest, TheGameListThePerformanceAndTheWipeBetweenDays) {
    g.Boot("Game");
    ASSERT_TRUE(g.StartDay());
    ASSERT_TRUE(g.Click("Canvas/ActMainSelect/Actions/Stream"));
    g.Frames(40);
    Check("game-list");
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page0/List/Content/Row"));
    ASSERT_TRUE(g.Click("Canvas/ActStream/Panel/Page1/StreamThis"));
    ASSERT_TRUE(g.Click("Canvas/ActConfirmation/Panel/Buttons/Confirm"));
    ASSERT_TRUE(g.RunUntil([&] { return g.Active("Canvas/TV/TalkBox"); }));
    g.PageThroughTV();
    g.Frames(90);
    Check("performance");
    // Counted before pressing, so that an earlier occurrence of the text can't end the wait at
    // once.
    size_t done = g.Count("mini完了");
    ASSERT_TRUE(g.PressUntil([&] { return g.Count("mini完了") > done; }));
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextPage"));
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextDay"));
    ASSERT_TRUE(g.Click("Canvas/ActResult/Panel/NextDay"));
    // The second of the three circles, half grown over the first.
    ASSERT_TRUE(g.RunUntil([&] {
        SceneObject* c = g.Find("Canvas/CircleEffect/Circle1");
        return c && c->activeInHierarchy() && c->rect.localScale.x > 0.35f;
    }));
    Check("wipe");
}

// The parameter doubles as the test's name suffix, in place of googletest's default index, and as
// the prefix of the kept pictures.
INSTANTIATE_TEST_SUITE_P(Renderers, BusyScreensTest, testing::Values("software", "gpu"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
