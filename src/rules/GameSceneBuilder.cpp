/*
 * Assembles the game scene and connects its managers. BuildGameScene creates the sound and ad
 * roots and the canvas, builds the screens one after another, and finally gives the managers
 * references to each other. Order matters in two ways: later siblings lie over earlier ones, and
 * some builders need what an earlier one returned, as the menu needs the StatusManager.
 * MainManager gathers many of the objects and receives the clicks of the menu, the top layer and
 * the debug buttons.
 */
#include "ads/AdMob.h"
#include "data/DataMes.h"
#include "platform/Animator.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/ButtonManager.h"
#include "presentation/CircleEffect.h"
#include "presentation/ConfigPanel.h"
#include "presentation/PresentationBuilders.h"
#include "presentation/SceneKit.h"
#include "presentation/SoundManager.h"
#include "presentation/StaffManager.h"
#include "presentation/StarsManager.h"
#include "presentation/TVManager.h"
#include "rules/ActConfirmationManager.h"
#include "rules/ActResultManager.h"
#include "rules/GameSceneParts.h"
#include "rules/MainManager.h"
#include "rules/MiniManager.h"
#include "rules/StatusManager.h"
#include "rules/TopBar.h"

using namespace kit;
using namespace game_scene;

namespace {
// The day banner drops in each time it becomes active.
class BannerIntro : public BehaviourOf<BannerIntro> {
protected:
    void OnEnable() override {
        // A banner hidden in the middle of its intro may still have a tween running. It is stopped
        // before the scale is reset to 0.6, or it would compete with the new one. OutBack goes
        // slightly past full size before it settles.
        Tweens::Kill(object());
        object()->rect.localScale = {0.6f, 0.6f, 1};
        Tweens::Scale(object(), {1, 1, 1}, 0.45f).SetEase(Ease::OutBack);
    }
};

// Turns a MainManager method without arguments into a click handler. The Ref is checked on each
// click, so a handler that outlives the manager does nothing.
template <class F>
std::function<void()> Call(MainManager* mm, F fn) {
    Ref<MainManager> r(mm);
    return [r, fn] {
        if (MainManager* m = r.get()) (m->*fn)();
    };
}

void BuildDayBanner(SceneObject* canvas, MainManager* mm) {
    SceneObject* day = Fill(canvas, "DayPanel");
    AddImage(day, "bg/night");
    // The stars twinkle all over the sky around the banner, not under it.
    StarsManager* stars = BuildStars(day, At(0, 40, 340, 460));
    mm->stars = stars->object();
    mm->ufo1 = Sprite(day, "Ufo", "fx/ufo", At(150, -25, 64, 40));
    SceneObject* banner = Sprite(day, "Banner", "ui/day_banner", At(0, 40, 320, 120));
    // The banner is created after the stars so that it lies over them, which is why the area to
    // avoid can be set only now.
    stars->avoid = banner;
    banner->Add<BannerIntro>();
    Message(banner, "Day", Top(0, -14, 260, 36), 201, {28, kInk, HAlign::Center, VAlign::Middle, true});
    mm->leftText = Message(banner, "LeftText", Top(0, -52, 270, 24), 12, {15, kInk});
    mm->leftUnit = Message(banner, "LeftUnit", Top(0, -78, 270, 24), 14, {14, kPrimary});
    Message(day, "Goal", At(0, -48, 320, 28), 255, {15, kWhite});
    Message(day, "Hint", Bottom(0, 150, 300, 32), 214, {18, kYellow, HAlign::Center, VAlign::Middle, true});
    mm->dayPanel = day;
}

TopBar* BuildMainBox(SceneObject* canvas, MainManager* mm) {
    SceneObject* box = Fill(canvas, "MainBox");
    AddImage(box, "bg/room");
    // The name is used for the node, the folder and the sprite: moya1 starts from moya/moya1_0.
    // All three props share the animation set "moya".
    auto moya = [&](const std::string& name, const Box& b) { return Animated(box, name, "moya/" + name + "_0", "moya", b); };
    mm->moya1 = moya("moya1", At(-118, 150, 96, 96));
    mm->moya2 = moya("moya2", At(122, -92, 96, 96));
    mm->moya3 = moya("moya3", At(-122, -92, 96, 96));
    mm->body = Animated(box, "Body", "streamer/wait_0", "streamer", At(0, -36, 160, 160));
    // A change of language restarts the canvas: the props and the pose keep their looks.
    for (Animator* a : {mm->moya1.get(), mm->moya2.get(), mm->moya3.get(), mm->body.get()}) a->keepStateOnDisable = true;

    // The top bar: day, power and subscribers.
    SceneObject* bar = Node(box, "TopBar", Top(0, 0, 360, 96));
    // Opaque, with an edge of its own: the window's curtain rod behind it would read as a gauge.
    AddRect(bar, Color{1, 0.97f, 0.93f, 1})->raycastTarget = false;
    AddRect(Node(bar, "Edge", Box{{0, 0}, {360, 2}, {0.5f, 0}, {0.5f, 0}}), kLight)->raycastTarget = false;
    auto* top = bar->Add<TopBar>();
    top->day = Message(bar, "Day", Top(0, -10, 150, 34), 201, {22, kInk, HAlign::Center, VAlign::Middle, true});
    DataMes* power = Message(bar, "Power", Top(-86, -58, 160, 28), 200, {16, kInk, HAlign::Center, VAlign::Middle, true});
    // The manager and the top bar share this one text: mm holds its label and top holds the
    // message around it. PowerVar below is shared in the same way, so a change to either text
    // concerns both classes.
    mm->powerText = power->mainText;
    top->power = power;
    top->subscribers = Message(bar, "Subs", Top(86, -58, 160, 28), TopBar::kTotalNow,
                               {16, kPrimary, HAlign::Center, VAlign::Middle, true});
    DataMes* var = Message(bar, "PowerVar", Top(-86, -80, 160, 18), 226, {12, kInk});
    mm->powerVarText = var->mainText;
    top->powerVar = var;

    // The action menu opens in width, then shows its four buttons.
    SceneObject* panel = Panel(box, "Panel", Bottom(0, 14, 232, 156));
    // This panel gets no children here. The four action buttons live in ActMainSelect, which lets
    // the panel change its width without stretching them.
    mm->panel = panel;
    mm->mainBox = box;
    return top;
}

void BuildMenu(SceneObject* canvas, MainManager* mm, StatusManager* status) {
    // The menu fills the screen so that its status and settings buttons sit in the top bar.
    SceneObject* menu = Fill(canvas, "ActMainSelect");
    // Has the same box as the Panel of BuildMainBox, which forms the background of these buttons.
    // The two need to be moved or resized together.
    SceneObject* grid = Node(menu, "Actions", Bottom(0, 14, 232, 156));
    struct Act {
        const char* name;
        int caption;
        void (MainManager::*handler)();
        float x, y;
    };
    // Centres at 57 and 38 from the middle, with buttons of 106 by 66, leave gaps of 8 between the
    // columns and 10 between the rows.
    const Act acts[] = {{"Stream", 202, &MainManager::SelectActStream, -57, 38},
                        {"Study", 203, &MainManager::SelectActInfo, 57, 38},
                        {"Holiday", 204, &MainManager::SelectActHoliday, -57, -38},
                        {"Shop", 205, &MainManager::SelectActShop, 57, -38}};
    for (auto& a : acts) {
        Ref<MainManager> r(mm);
        // The method pointer is copied because the handler runs long after acts and the loop
        // variable are gone; a captured reference to a would dangle.
        auto fn = a.handler;
        Button(grid, a.name, At(a.x, a.y, 106, 66), a.caption, [r, fn] {
            if (MainManager* m = r.get()) (m->*fn)();
        }, 19);
    }
    // Both icons are placed from the right edge. Settings covers 12 to 60 units from it and status
    // 66 to 114, so they stand 6 apart.
    ButtonManager* st = IconButton(menu, "StatusButton", Box{{-66, -8}, {48, 48}, {1, 1}, {1, 1}}, "ui/icon_status",
                                   Call(mm, &MainManager::OnStatus));
    ButtonManager* cf = IconButton(menu, "ConfigButton", Box{{-12, -8}, {48, 48}, {1, 1}, {1, 1}}, "ui/icon_config",
                                   Call(mm, &MainManager::OnConfig));
    // StatusManager is built before the menu, so it gets its two buttons here.
    status->buttonStatus = st->object();
    status->buttonConfig = cf->object();
    menu->SetActive(false);
    mm->actMainSelect = menu;
}

void BuildOverlays(SceneObject* canvas, MainManager* mm, ActResultManager* result) {
    // Game over
    SceneObject* over = Fill(canvas, "GameOver");
    // result receives the FadeGroup and not the object, as it needs the fade to bring this screen
    // in.
    auto* fade = over->Add<FadeGroup>();
    AddRect(over, Color{0.1f, 0.1f, 0.2f, 1});  // once faded in, nothing below shows through
    Sprite(over, "Title", "screen/gameover", At(0, 130, 300, 160));
    // Despite the field's name, ufo2 refers to the ghost picture of this screen; ufo1 is the one
    // on the day banner.
    mm->ufo2 = Sprite(over, "Ghost", "fx/ghost", At(0, 10, 80, 80));
    Message(over, "Hint", Bottom(0, 90, 300, 32), 250, {18, kYellow, HAlign::Center, VAlign::Middle, true});
    over->SetActive(false);
    result->gameover = fade;
}

void BuildTopLayer(SceneObject* canvas, MainManager* mm, bool debug) {
    ButtonManager* back = IconButton(canvas, "BackButton", Box{{12, -8}, {48, 48}, {0, 1}, {0, 1}}, "ui/icon_back",
                                     Call(mm, &MainManager::BackTop));
    back->backKey = true;
    back->object()->SetActive(false);
    // BuildGameScene later copies this reference to the confirmation and the result, so three
    // managers can show or hide the same button.
    mm->back = back->object();

    // Review panel after the final clear.
    SceneObject* review = Modal(canvas, "Review");
    SceneObject* rp = Panel(review, "Panel", At(0, 0, 320, 440));
    Sprite(rp, "Trophy", "screen/review", Top(0, -16, 110, 110));
    Message(rp, "Text", Top(0, -132, 290, 96), 245, {15, kInk});
    Button(rp, "Review", Top(0, -236, 250, 50), 246, Call(mm, &MainManager::OnReview));
    Button(rp, "Store", Top(0, -294, 250, 50), 247, Call(mm, &MainManager::OnStore));
    Button(rp, "End", Top(0, -352, 250, 50), 248, Call(mm, &MainManager::OnEnd));
    review->SetActive(false);
    mm->review = review;

    SceneObject* saving = Panel(canvas, "Saving", Top(0, -104, 170, 36), "ui/panel_dark");
    // The notice is no dialog: with hit testing off, touches on it go through to what lies
    // underneath.
    saving->Get<Image>()->raycastTarget = false;
    Message(saving, "Text", At(0, 0, 150, 30), 213, {15, kWhite});
    saving->SetActive(false);
    mm->saving = saving;

    SceneObject* failed = Modal(canvas, "SaveFailed");
    SceneObject* fp = Panel(failed, "Panel", At(0, 0, 300, 210));
    Message(fp, "Text", Top(0, -20, 270, 110), 260, {15, kInk});
    Ref<SceneObject> fr(failed);
    // Close only hides the message; it does not try to save again.
    Button(fp, "Close", Bottom(0, 16, 160, 48), 262, [fr] {
        if (SceneObject* o = fr.get()) o->SetActive(false);
    });
    failed->SetActive(false);
    mm->saveFailed = failed;

    // The cheat buttons are created only with debug set, so otherwise the row does not exist at
    // all.
    if (debug) {
        SceneObject* row = Node(canvas, "Debug", Bottom(0, 0, 360, 30));
        const std::pair<int, void (MainManager::*)()> cheats[] = {{280, &MainManager::OnCheet},
                                                                  {281, &MainManager::OnCheet2},
                                                                  {282, &MainManager::OnCheet3},
                                                                  {283, &MainManager::OnCheet4},
                                                                  {284, &MainManager::SaveInit}};
        // Five buttons 70 wide at steps of 72 have their centres at -144, -72, 0, 72 and 144. They
        // span -179 to 179 of the row's 360, so a sixth would not fit.
        float x = -144;
        for (auto& [caption, fn] : cheats) {
            Button(row, "Cheat" + std::to_string(caption), At(x, 0, 70, 28), caption, Call(mm, fn), 11);
            x += 72;
        }
    }
}
}  // namespace

void BuildGameScene(World& world, bool debug) {
    world.CreateRoot("Sound")->Add<SoundManager>();
    world.CreateRoot("AdMob")->Add<AdMob>();
    SceneObject* canvas = Canvas(world);
    SceneObject* controller = Node(canvas, "Main", At(0, 0, 0, 0));
    auto* mm = controller->Add<MainManager>();
    mm->eventSystem = world.Find("EventSystem");

    BuildDayBanner(canvas, mm);
    TopBar* topBar = BuildMainBox(canvas, mm);
    ActConfirmationManager* conf = BuildConfirmation(canvas);
    StatusManager* status = BuildStatusScreen(canvas);
    BuildMenu(canvas, mm, status);
    BuildActionPanels(canvas, mm, conf);
    // The confirmation opens over the action panels.
    conf->object()->SetAsLastSibling();
    MiniManager* mini = BuildPerformance(canvas);
    ActResultManager* result = BuildResultPanel(canvas);
    // TopBar was built long before the result panel, so this link has to wait until now. counting
    // is the result's subscriber page.
    topBar->counting = result->stream;
    // The status screen had to be built early for BuildMenu. Moving it to the end puts it over the
    // performance and result screens, which were added after it.
    status->object()->SetAsLastSibling();

    SceneObject* config = Modal(canvas, "Config");
    BuildConfigPanel(config, canvas);
    config->SetActive(false);

    TVManager* tv = BuildTV(canvas);
    // While the TV is up, nothing under it can be tapped or seen: the cut-scene has the
    // screen to itself, so no panel left open below reads as part of it.
    SceneObject* blocker = Node(tv->object(), "Blocker", At(0, 0, 1400, 1400));
    AddRect(blocker, Color::Rgb(40, 39, 82));
    // Being added last, the blocker would cover the TV's own pictures; as first sibling it lies
    // behind them and still over the rest of the scene.
    blocker->SetAsFirstSibling();
    BuildOverlays(canvas, mm, result);
    StaffManager* staff = BuildStaffRoll(canvas);
    staff->object()->SetActive(false);
    // Built after the game over screen and the staff roll, so the back button and the save
    // messages stay above both. The tap effect and the circle wipe follow and lie over everything.
    BuildTopLayer(canvas, mm, debug);
    BuildTapEffect(canvas);
    CircleEffect* wipe = BuildCircleEffect(canvas);

    // From here on only references are set. mm gets plain objects for the panels it shows and
    // hides, while conf and result get the managers themselves, so that they can call them.
    mm->tv = tv;
    mm->cEffect = wipe;
    mm->actConfirmation = conf->object();
    mm->actResult = result->object();
    mm->status = status->object();
    mm->config = config;
    conf->tv = tv;
    conf->mini = mini;
    conf->result = result;
    // mm->back is set in BuildTopLayer, so copying it before that call would hand over an empty
    // reference. The same holds for result->back.
    conf->back = mm->back;
    result->tv = tv;
    result->mainManager = mm;
    result->back = mm->back;
    result->staff = staff;
    result->statusManager = status;
}
