/*
 * Turns the stored reasons of the last stream into the lines of the panel. Fill runs at each
 * enabling: it names the game, builds a row for each requirement, then shows the chance and the
 * draw. The lines on the subscriber change follow only if that change was drawn, and a line with
 * empty text is hidden.
 */
#include "rules/WhyPanel.h"

#include <cmath>
#include <cstdio>

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "data/IconManager.h"
#include "data/NumText.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "rules/ActResultManager.h"

namespace {
// Message ids of the panel's lines.
enum : int {
    // The ids count up from 322 in this order, so kDemand is 327 and kTotal 334; a new name in the
    // middle would shift those after it.
    kNeedRow = 322, kChance, kDraw, kSuccess, kFailure, kDemand, kDifficulty, kGrowth, kLoss, kFloor, kBonus,
    kFlopAtZero, kTotal,
};

std::string Factor(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(f));
    return buf;
}

// Sets the active state both ways, so a line hidden by an earlier fill comes back once it has
// text.
void Put(const Ref<Label>& label, const std::string& text) {
    if (Label* l = label.get()) {
        l->SetText(text);
        l->object()->SetActive(!text.empty());
    }
}
}  // namespace

void WhyPanel::Fill() {
    const StreamReasons& why = ActResultManager::reasons;
    if (!why.drawn) return;
    if (DataGames* g = game.get()) {
        g->gameID = why.gameID;
        g->SetText();
    }
    if (SceneObject* rows = needRows.get()) {
        World::main().DestroyChildren(rows);
        if (SceneObject* model = needModel.get())
            for (int i = 0; i < 5; ++i) {
                // A game that asks nothing of an ability gets no row for it.
                if (why.needs[static_cast<size_t>(i)] <= 0) continue;
                SceneObject* row = World::main().Instantiate(model, rows);
                row->SetActive(true);
                auto* im = row->Get<IconManager>();
                if (!im) continue;
                im->SetVar(i, 0);
                // Rounded down, so a share of 0.996 shows as 99 and keeps the red colour; only a
                // requirement met in full reaches 100.
                int met = static_cast<int>(std::floor(why.odds.met[static_cast<size_t>(i)] * 100.0f));
                im->varText->SetText(DataMes::Format(kNeedRow, {std::to_string(why.abilities[static_cast<size_t>(i)]),
                                                       std::to_string(why.needs[static_cast<size_t>(i)]),
                                                       std::to_string(met)}));
                im->varText->color = met >= 100 ? NumText::GainColor : Color::Rgb(214, 70, 90);
            }
    }
    // The comparison is strict: at 70 percent a draw of 69 succeeds and a draw of 70 fails.
    bool success = why.draw < why.odds.percent;
    Put(chance, DataMes::Format(kChance, {std::to_string(why.odds.percent)}));
    Put(draw, DataMes::Format(kDraw, {std::to_string(why.draw), std::to_string(why.odds.percent),
                             DataMes::Text(success ? kSuccess : kFailure)}));
    // The panel is reused, so the lines of an earlier stream must be cleared before leaving.
    if (!why.changeDrawn) {
        for (auto* l : {&demand, &difficulty, &growth, &bonus, &total}) Put(*l, "");
        return;
    }
    // The last figure is the demand less one, held at 0 when the demand is 0.
    Put(demand, DataMes::Format(kDemand, {std::to_string(why.demand), std::to_string(why.baseDemand),
                                 std::to_string(why.streamedBefore), std::to_string(why.multiplier),
                                 std::to_string(std::max(0, why.demand - 1))}));
    Put(difficulty, DataMes::Format(kDifficulty, {std::to_string(why.difficulty), Factor(why.difficultyFactor)}));
    const formulas::SubscriberChange& c = why.change;
    std::string before = NumText::Kanketa(why.before);
    std::string band = NumText::Kanketa(DataParam::Long(50)), bandTop = NumText::Kanketa(DataParam::Long(51));
    // The floor band has its own wording for both outcomes, because there the change is not told
    // as a percentage of the total before.
    if (success && c.floorBand)
        Put(growth, DataMes::Format(kFloor, {band, bandTop, NumText::Kanketa(c.floorLanded), std::to_string(c.percentDrawn)}));
    else if (success)
        Put(growth, DataMes::Format(kGrowth, {before, std::to_string(c.percentDrawn)}));
    else if (c.floorBand)
        Put(growth, DataMes::Format(kFlopAtZero, {band, bandTop}));
    else
        Put(growth, DataMes::Format(kLoss, {before, std::to_string(c.percentDrawn)}));
    // Without a bonus the text is empty, which hides the line.
    Put(bonus, c.bonus > 0 ? DataMes::Format(kBonus, {NumText::Kanketa(c.bonus), std::to_string(DataParam::Long(140))}) : "");
    Put(total, DataMes::Format(kTotal, {NumText::Sign(c.change) + NumText::Kanketa(c.change)}));
    if (Label* t = total.get()) NumText::TextColorNum(t, c.change);
}
