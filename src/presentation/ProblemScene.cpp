/*
 * Builds a screen of plain labels that lists what is wrong with the game's tables. It has no
 * button, so the player leaves by closing the window.
 */
#include <algorithm>
#include <string>

#include "data/ContentCheck.h"
#include "platform/World.h"
#include "presentation/SceneKit.h"
#include "presentation/Scenes.h"

using namespace kit;

void BuildProblemScene(World& world) {
    // The problems that stop play first, then the others.
    std::vector<std::string> problems;
    // Two passes over the findings, one per value of stopsPlay, keep the order within each group.
    // The check runs anew for each pass.
    for (bool stops : {true, false})
        for (const ContentProblem& p : FindContentProblems())
            if (p.stopsPlay == stops) problems.push_back(p.text);
    // The message table itself may be what is broken: these words are the program's own.
    constexpr size_t kShown = 8;
    SceneObject* canvas = Canvas(world);
    AddRect(Fill(canvas, "Background"), kCream)->raycastTarget = false;
    SceneObject* panel = Panel(canvas, "Panel", At(0, 0, 340, 600));
    Text(panel, "Title", Top(0, -16, 310, 70),
         "ゲームのデータに問題があるため遊べません\nThe game's tables cannot be played", {16, kInk, HAlign::Center,
                                                                             VAlign::Middle, true});
    std::string list;
    for (size_t i = 0; i < std::min(problems.size(), kShown); ++i) list += problems[i] + "\n";
    // With 11 problems, eight are listed and this line reads "and 3 more"; with eight or fewer it
    // is left out.
    if (problems.size() > kShown)
        list += "… and " + std::to_string(problems.size() - kShown) + " more (streamer-days --check-content)\n";
    Text(panel, "Problems", Top(0, -96, 310, 420), list, {11, kInk, HAlign::Left, VAlign::Top});
    Text(panel, "Close", Bottom(0, 16, 310, 50), "ウィンドウを閉じて終了します\nClose the window to quit",
         {13, kPrimary});
}
