/*
 * Checks that CropToClip cuts a stretched picture down to the clip without moving or rescaling
 * what stays visible. It takes the source and target rectangles by reference and shrinks both
 * together, in whole source pixels, so the target may still reach past the clip by part of one
 * pixel. A table covers each edge, flips, a sub-rectangle, nothing visible and no clip; a second
 * test takes a very large stretch.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SceneRenderer.h"

namespace {
struct CropCase {
    const char* what;
    SDL_Rect src;
    SDL_FRect dst;
    // Zero width and height mean no clipping: that case expects both rectangles back unchanged.
    SDL_Rect clip;
    SDL_RendererFlip flip;
    bool visible;
    // Compared only when visible is true.
    SDL_Rect wantSrc;
    SDL_FRect wantDst;
};

TEST(CropToClip, KeepsWhatIsVisibleWhereItWas) {
    const SDL_Rect screen{0, 0, 200, 200};
    // Ten source pixels over 100 units make 10 units each. At x = -55, five and a half are hidden:
    // five are dropped and the target starts at -55 + 50 = -5. Mirrored, the left edge shows the
    // source's right end, so the source keeps x = 0 and loses width instead.
    const CropCase cases[] = {
        {"inside", {0, 0, 10, 10}, {10, 10, 100, 100}, screen, SDL_FLIP_NONE, true, {0, 0, 10, 10}, {10, 10, 100, 100}},
        {"off the left", {0, 0, 10, 10}, {-50, 0, 100, 100}, screen, SDL_FLIP_NONE, true, {5, 0, 5, 10}, {0, 0, 50, 100}},
        {"off the left between source pixels", {0, 0, 10, 10}, {-55, 0, 100, 100}, screen, SDL_FLIP_NONE, true,
         {5, 0, 5, 10}, {-5, 0, 50, 100}},
        {"mirrored, off the left", {0, 0, 10, 10}, {-50, 0, 100, 100}, screen, SDL_FLIP_HORIZONTAL, true, {0, 0, 5, 10},
         {0, 0, 50, 100}},
        {"off both bottom and right, upside down", {0, 0, 10, 10}, {150, 150, 100, 100}, screen, SDL_FLIP_VERTICAL, true,
         {0, 5, 5, 5}, {150, 150, 50, 50}},
        {"part of the texture, off the top", {20, 20, 10, 10}, {0, -50, 100, 100}, screen, SDL_FLIP_NONE, true,
         {20, 25, 10, 5}, {0, 0, 100, 50}},
        {"outside", {0, 0, 10, 10}, {300, 0, 100, 100}, screen, SDL_FLIP_NONE, false, {}, {}},
        {"no clip", {0, 0, 10, 10}, {-50, 0, 100, 100}, {0, 0, 0, 0}, SDL_FLIP_NONE, true, {0, 0, 10, 10}, {-50, 0, 100, 100}},
    };
    for (const CropCase& c : cases) {
        SDL_Rect src = c.src;
        SDL_FRect dst = c.dst;
        ASSERT_EQ(CropToClip(src, dst, c.clip, c.flip), c.visible) << c.what;
        if (!c.visible) continue;
        EXPECT_TRUE(src.x == c.wantSrc.x && src.y == c.wantSrc.y && src.w == c.wantSrc.w && src.h == c.wantSrc.h)
            << c.what << ": source " << src.x << "," << src.y << " " << src.w << "x" << src.h;
        EXPECT_FLOAT_EQ(dst.x, c.wantDst.x) << c.what;
        EXPECT_FLOAT_EQ(dst.y, c.wantDst.y) << c.what;
        EXPECT_FLOAT_EQ(dst.w, c.wantDst.w) << c.what;
        EXPECT_FLOAT_EQ(dst.h, c.wantDst.h) << c.what;
    }
}

TEST(CropToClip, AHugeStretchShrinksToTheScreenAndAPixelOfSource) {
    // A wipe's circle, 768 pixels stretched twenty times over a 540 x 960 screen.
    SDL_Rect src{0, 0, 768, 768};
    // Each source pixel covers 20 units. On the left 7410 / 20 = 370.5 are hidden, so 370 go and x
    // becomes -7410 + 7400 = -10. This is why the limits below allow less than 20 units of
    // overhang at the sides.
    SDL_FRect dst{270 - 7680, 480 - 7680, 15360, 15360};
    const SDL_Rect screen{0, 0, 540, 960};
    ASSERT_TRUE(CropToClip(src, dst, screen, SDL_FLIP_NONE));
    EXPECT_LE(dst.x, 0);
    EXPECT_GT(dst.x, -20);
    EXPECT_GE(dst.x + dst.w, 540);
    EXPECT_LT(dst.x + dst.w, 560);
    EXPECT_LE(dst.y, 0);
    EXPECT_GE(dst.y + dst.h, 960);
    EXPECT_LT(dst.h, 1000);
    // Still the same mapping: source pixel 384 starts at the screen's middle column.
    EXPECT_FLOAT_EQ(dst.x + static_cast<float>(384 - src.x) * 20, 270);
}
}  // namespace
