/*
 * Plays one day's performance. SetPlay picks the animations from MainManager::actType and
 * actactIndex, lets the acting run, reveals ActResultManager::isSuccess, and then shows each
 * positive gain through WaitTouch, one press apiece. Those statics must therefore be set before
 * SetPlay starts. Meanwhile OnAfterFrame keeps the figure's rectangle at the size of its current
 * sprite.
 */
#include "rules/MiniManager.h"

#include "ads/AdMob.h"
#include "data/DataParam.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "presentation/SoundManager.h"
#include "rules/ActResultManager.h"
#include "rules/MainManager.h"
#include "rules/QuickDays.h"

namespace {
// Animator state names for the figure and its balloon, plus the sideways shift of the balloon and
// icons for that action.
struct Acting {
    const char* body;
    const char* balloon;
    const char* win;
    const char* winBalloon;
    const char* lose;
    const char* loseBalloon;
    float offset;
};
// The states of each action: acting, success and failure, for the figure and its balloon.
const Acting* ActingFor(int actType, int option) {
    // Static, so the returned pointers stay valid after the call.
    static const Acting stream{"stream_null", "Onpu", "stream_true", "Success", "stream_false", "Moyamoya", 16};
    static const Acting study{"study_null", "Tententen", "study_true", "Bikkuri", "study_false", "Kara", 0};
    static const Acting play{"play_null", "Onpu", "play_true", "Success", "play_false", "Moyamoya", 8};
    static const Acting sleep{"sleep_null", "Zzz", "sleep_true", "Heart", "sleep_false", "Fail", 0};
    static const Acting shop{"shop_null", "Tententen", "shop_true", "BikkuriNeedle", "shop_false", "Sweat", 8};
    switch (actType) {
        case 0: return &stream;
        case 1: return &study;
        // Only type 2 looks at the option. Any option but 0 or 1 gives null, and SetPlay then
        // skips the animations and uses no shift.
        case 2: return option == 0 ? &play : option == 1 ? &sleep : nullptr;
        case 3: return &shop;
    }
    return nullptr;
}

void Banner(bool on) {
    if (!AdMob::ad_banner.empty()) AdMob::ad_banner[0]->SetView(on);
}
}  // namespace

void MiniManager::OnCreate() {
    rect = body->object();
    image = body->object()->Get<Image>();
    // The laid-out position is kept as a fixed base, so the shifts made by SetPlay do not add up
    // from day to day.
    iconpos = {icons->rect.anchoredPosition.x, icons->rect.anchoredPosition.y, 0};
}

// An animation can change the sprite, so the size is taken anew each time; an empty sprite or a
// zero size leaves the rectangle as it was.
void MiniManager::OnAfterFrame() {
    if (image->sprite.empty()) return;
    Vec2 size = SpriteInfo::Size(image->sprite);
    if (size.x > 0 && size.y > 0) rect->SetSize(size);
}

Seq MiniManager::WaitPress() {
    while (!Input::AnyPressBegan()) co_await NextFrame{};
    // A press counts for its whole frame; without this step, one press would also end the next
    // WaitPress.
    co_await NextFrame{};
}

Seq MiniManager::SetPlay() {
    Banner(true);
    fukidashi->object()->SetActive(true);
    Show(icons, false);
    Show(power, false);
    Show(cartridge, false);
    int type = MainManager::actType;
    const Acting* a = ActingFor(type, MainManager::actactIndex);
    // Type 0 leaves the music as it is.
    if (type >= 1 && type <= 3 && SoundManager::main) {
        SoundManager::main->StopAll();
        SoundManager::main->PlayBGMOne(type == 1 ? SoundManager::ID::news
                                       : type == 2 ? SoundManager::ID::rest
                                                   : SoundManager::ID::shop);
    }
    if (a) {
        body->Play(a->body);
        fukidashi->Play(a->balloon);
    }
    float offset = a ? a->offset : 0;
    // With a base x of 40, the stream's shift of 16 gives 56.
    Vec2 at{iconpos.x + offset, iconpos.y};
    fukidashi->object()->rect.anchoredPosition = at;
    for (auto* o : {&icons, &cartridge, &power}) (*o)->rect.anchoredPosition = at;
    // The acting out: with quick days twice as fast, and a tap shows the outcome at once.
    float timer = 0;
    // Parameter 161 is a time in seconds: a value of 3 lasts 3 seconds, or 1.5 with quick days.
    while (timer < DataParam::Value(161)) {
        timer += Time::deltaTime * quick::Pace();
        co_await NextFrame{};
        if (quick::Tapped()) {
            // Lets the tap pass, so it does not also dismiss the outcome below.
            co_await NextFrame{};
            break;
        }
    }
    bool success = ActResultManager::isSuccess;
    SoundManager::PlaySE(success ? SoundManager::ID::success : SoundManager::ID::fault);
    if (a) {
        body->Play(success ? a->win : a->lose);
        fukidashi->Play(success ? a->winBalloon : a->loseBalloon);
    }
    co_await WaitPress();
    // A successful shop visit has one more step, the cartridge, with its own press.
    if (type == 3 && success) {
        SoundManager::PlaySE(SoundManager::ID::get);
        fukidashi->object()->SetActive(false);
        Show(cartridge, true);
        co_await WaitPress();
    }
    fukidashi->object()->SetActive(false);
    ActResultManager::UPFix();
    // Indexes 0 to 5 are shown with icons and 6 with the power display. A gain of zero or less is
    // passed over without a wait.
    for (int i = 0; i <= 6; ++i) {
        int gain = ActResultManager::Gain(i);
        if (gain > 0) co_await WaitTouch(i, gain);
    }
    Banner(false);
    Log::Write("mini完了");
}

Seq MiniManager::WaitTouch(int type, int v) {
    Show(power, type == 6);
    Show(icons, type != 6);
    SoundManager::PlaySE(SoundManager::ID::up);
    std::string text = "+" + std::to_string(v);
    for (auto* l : {&value, &valuePower}) {
        (*l)->SetText(text);
        (*l)->color = MainManager::ColorUp;
    }
    static const char* const kSymbols[6] = {"Mic", "Dumbbell", "Loope", "Lamp", "Helix", "Book"};
    // The table has six names, so the range check keeps type 6 from reading past its end.
    if (type >= 0 && type < 6) icon->Play(kSymbols[type]);
    co_await WaitPress();
}
