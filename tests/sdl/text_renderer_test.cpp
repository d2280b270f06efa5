// A text's picture while the frame has no time left to render a new one.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sdl/FontLookup.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/ui/Label.h"

TEST(TextRendererTest, OverBudgetALabelKeepsItsOwnLastPictureAndNoOneElses) {
    JapaneseFonts fonts;
    std::string error;
    if (!FindJapaneseFonts(fonts, error)) GTEST_SKIP() << error;
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        TextRenderer text(renderer, fonts);
        const Vec2 size{300, 60};
        bool notYet = false;
        // Labels are made and destroyed all the time: a new one often lands
        // where a destroyed one was.
        std::optional<Label> slot;
        slot.emplace().SetText("昨日の配信");
        const TextRenderer::Picture* yesterday = text.Get(*slot, size, 1, 1);
        ASSERT_NE(yesterday, nullptr);

        slot->SetText("今日の配信");
        EXPECT_EQ(text.Get(*slot, size, 1, 2, false, &notYet), yesterday) << "its text as it was, for now";
        EXPECT_TRUE(notYet);

        slot.reset();
        slot.emplace().SetText("新しい配信");
        notYet = false;
        EXPECT_EQ(text.Get(*slot, size, 1, 3, false, &notYet), nullptr) << "a gone label's text on a new one";
        EXPECT_TRUE(notYet);
        EXPECT_NE(text.Get(*slot, size, 1, 4), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}
