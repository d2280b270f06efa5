/*
 * Runs the credits as a single coroutine. It stops all sound, fades the group and then the
 * backdrop in, copies one template per row of the staff table into the scrolling content, and
 * moves that content up by its own height. Each fade runs beside the coroutine, so the waits set
 * the pace.
 */
#include "presentation/StaffManager.h"

#include "data/CsvReader.h"
#include "data/DataParam.h"
#include "data/LocalizeManager.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/SoundManager.h"

Seq StaffManager::Play() {
    if (SoundManager::main) SoundManager::main->StopAll();
    black->color = {0, 0, 0, 0};
    FadeGroup* group = object()->Get<FadeGroup>();
    if (group) {
        group->alpha = 0;
        Tweens::Fade(group, 1, 1);
    }
    co_await WaitSeconds{2};

    Tweens::Fade(&*black, 1, 2);
    co_await WaitSeconds{2};

    if (SoundManager::main) SoundManager::main->PlayBGMOne(SoundManager::ID::ending);
    CsvRows rows = CsvReader().CsvToArrayList(Resources::LoadText("CSV/staff"));
    CsvReader::DeleteComment(rows);
    CsvReader::DeleteHeadNull(rows);
    bool english = LocalizeManager::IsEnglish();
    SceneObject* content = &*staffTransform;
    for (const CsvRow& row : rows) {
        const std::string& line = row.cells.at(english ? 2 : 1);
        // Column 0 picks the template, nonzero for `small` and zero for `big`; the text comes from
        // column 2 in English, else column 1. A row with too few cells throws in `at`.
        const SceneObject* tmpl = CsvReader::Int(row.cells.at(0)) != 0 ? &*small : &*big;
        SceneObject* copy = World::main().Instantiate(tmpl, content);
        if (Label* label = copy->GetInChildren<Label>()) label->SetText(line);
        copy->SetActive(true);
    }
    // The image was in the content before the rows were added, so it has to move behind them to
    // end the roll.
    endImage->SetAsLastSibling();
    // The content's height is settled by the layout at the end of this frame.
    co_await NextFrame{};

    float h = content->Size().y;
    int seconds = DataParam::Int(160);
    // The move is relative, so `h` is a distance and not a target: a height of 3000 over 60
    // seconds scrolls 50 units a second.
    Tweens::AnchorPos(content, {0, h, 0}, static_cast<float>(seconds)).SetRelative().SetEase(Ease::Linear);
    co_await WaitSeconds{static_cast<double>(seconds)};
    co_await WaitSeconds{3};
}
