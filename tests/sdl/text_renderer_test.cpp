// A text's picture while the frame has no time left to render a new one.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sdl/FontLookup.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/ui/Label.h"

// Draws labels through TextRenderer on a software SDL renderer over a plain surface, so no window
// is opened. One test keeps a single label slot and asks Get for its picture with rendering
// allowed and refused, comparing the pointers returned. The other draws the same labels through
// two text renderers that share one SDL renderer and compares the pixels. Both look for the fonts
// before they start SDL_ttf, so a skip leaves nothing to shut down.
TEST(TextRendererTest, OverBudgetALabelKeepsItsOwnLastPictureAndNoOneElses) {
    JapaneseFonts fonts;
    std::string error;
    if (!FindJapaneseFonts(fonts, error)) GTEST_SKIP() << error;
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // Lives in an inner block so that it is destroyed before the SDL renderer and SDL_ttf it
        // works with are shut down below.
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
        // The optional builds the new label in the same storage, so it has the old one's address;
        // a picture looked up by address alone would be the wrong one.
        slot.emplace().SetText("新しい配信");
        // Cleared because the refused call above left it true, which would let the check below
        // pass by itself.
        notYet = false;
        EXPECT_EQ(text.Get(*slot, size, 1, 3, false, &notYet), nullptr) << "a gone label's text on a new one";
        EXPECT_TRUE(notYet);
        // With rendering allowed the same label gets a picture, so the null above came from the
        // refusal.
        EXPECT_NE(text.Get(*slot, size, 1, 4), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

// The window's fonts cut to the game's texts draw them as the whole faces do,
// and a text with a character the cut lacks (鬱) is drawn from the whole face.
TEST(TextRendererTest, TheCutFacesDrawAsTheWholeFacesAndLeaveWhatTheyLackToThem) {
    JapaneseFonts cut;
    std::string error;
    if (!FindJapaneseFonts(cut, error)) GTEST_SKIP() << error;
    if (cut.cutBold.file.empty()) GTEST_SKIP() << "the build made no cut fonts (fonttools missing)";
    JapaneseFonts whole = cut;
    whole.cutRegular = whole.cutBold = {};
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        TextRenderer fromWhole(renderer, whole), fromCut(renderer, cut);
        auto pixels = [&](TextRenderer& text, const Label& label) {
            // Both text renderers draw on this one surface, so each picture starts from black,
            // with nothing left of the one before.
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            const TextRenderer::Picture* p = text.Get(label, {400, 120}, 1, 1);
            if (p) {
                SDL_Rect dst{static_cast<int>(p->x), static_cast<int>(p->y), p->w, p->h};
                SDL_RenderCopy(renderer, p->texture, nullptr, &dst);
            }
            // Whole rows by pitch: 400 pixels of 4 bytes make 1600, times 120 rows 192000 bytes.
            std::string out(static_cast<size_t>(surface->pitch) * surface->h, '\0');
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), surface->pitch);
            return out;
        };
        struct Case {
            const char* text;
            float size;
            bool bold;
        };
        // 鬱 comes once in a regular run and once in a bold one, each beside characters of the
        // other texts.
        for (const Case& c : {Case{"今日の配信、視聴者 1,234人！", 24, false}, Case{"チャンネル登録 <b>ありがとう</b>", 19, false},
                              Case{"Streaming today: AV Wa ffi", 31, true}, Case{"今日は鬱な配信", 24, false},
                              Case{"<b>鬱</b>と登録", 40, false}}) {
            Label label;
            label.SetText(c.text);
            label.fontSize = c.size;
            label.bold = c.bold;
            label.color = {1, 1, 1, 1};
            std::string expected = pixels(fromWhole, label);
            // Two blank pictures would compare equal, so the expected one must first differ from
            // an empty label's.
            EXPECT_NE(expected, pixels(fromWhole, Label{})) << c.text << ": nothing drawn";
            EXPECT_EQ(pixels(fromCut, label), expected) << c.text;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}
