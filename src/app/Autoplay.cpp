/*
 * Plays the game through its own screens: it looks at the active panels, settles on at most one
 * tap, press or wheel turn, and feeds that in as input. Step first has Observe book ended days and
 * runs, then lets a tap under way finish, and only then asks Decide for the next move. Where a
 * screen offers a choice, the random bot picks among the tappable objects, while the steady bot
 * follows plan_, made once a day and checked again before confirming. Idle time and an input
 * budget turn a stuck game into a failure.
 */
#include "app/Autoplay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include "data/DataGames.h"
#include "data/DataParam.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "rules/ActStreamManager.h"
#include "rules/Formulas.h"
#include "rules/MainManager.h"
#include "rules/SaveData.h"

namespace {

// How many taps and presses may pass without a day ending or a scene changing.
constexpr int kActBudget = 3000;

// Indexed by plan_.act, so the order is fixed: 0 stream, 1 study, 2 holiday, 3 shop.
const char* const kActionButtons[4] = {"Stream", "Study", "Holiday", "Shop"};

SceneObject* Find(std::string_view path) { return World::main().Find(path); }

bool Active(const SceneObject* o) { return o && o->activeInHierarchy() && !o->destroyed(); }
bool Active(std::string_view path) { return Active(Find(path)); }

// Whether the event dispatcher delivers taps now (it is off during the day's closing wipe).
bool DispatcherOn() {
    SceneObject* e = Find("EventSystem");
    EventSystem* es = e ? e->Get<EventSystem>() : nullptr;
    return es && es->isActiveAndEnabled();
}

// A tap at the object's centre reaches it.
bool Tappable(SceneObject* o) {
    if (!Active(o) || !DispatcherOn()) return false;
    // Being active is not enough: an object covered at its centre by another one is not the hit,
    // so a tap there would land elsewhere.
    return EventSystem::HitTest(o->WorldRect().Center()) == o;
}

// Buttons that leave the game (store pages, web links, the advert's links) and
// the debug row: no bot presses them.
bool Excluded(const std::string& path) {
    static const char* const kSuffixes[] = {"Review/Panel/Review", "Review/Panel/Store", "ConfigPanel/Privacy",
                                            "ConfigPanel/MoreGames", "AdOverlay/card/link", "AdOverlay/banner"};
    for (const char* s : kSuffixes) {
        std::string_view sv(s);
        if (path.size() >= sv.size() && path.compare(path.size() - sv.size(), sv.size(), sv) == 0) return true;
    }
    // A search that may start only at position 0 is a prefix test, so the debug row and all below
    // it match.
    return path.rfind("Canvas/Debug", 0) == 0;
}

// An inactive object ends the walk for its whole subtree. The break lists an object once even when
// several of its behaviours take the pointer, and a scroll view alone does not make its object a
// target.
void CollectReceivers(SceneObject* o, std::vector<SceneObject*>& out) {
    if (!Active(o)) return;
    for (auto& b : o->behaviours())
        if (b->TakesPointer() && b->isActiveAndEnabled() && !BehaviourAs<ScrollView>(b.get())) {
            out.push_back(o);
            break;
        }
    for (auto& c : o->children()) CollectReceivers(c.get(), out);
}

// Everything a person could tap now.
std::vector<SceneObject*> Tappables() {
    std::vector<SceneObject*> all, out;
    if (!DispatcherOn()) return out;
    for (auto& r : World::main().roots()) CollectReceivers(r.get(), all);
    for (SceneObject* o : all)
        if (!Excluded(o->Path()) && EventSystem::HitTest(o->WorldRect().Center()) == o) out.push_back(o);
    return out;
}

}  // namespace

// ---- Names

bool Autoplay::ParseStrategy(std::string_view text, Strategy& strategy, Tactics& tactics, std::string& error) {
    // Without a colon the position is npos and the name is the whole text. "steady:" followed by
    // rules splits into the name and the part that Tactics::Parse reads.
    size_t colon = text.find(':');
    std::string_view name = text.substr(0, colon);
    if (name == "random") strategy = Strategy::Random;
    else if (name == "steady") strategy = Strategy::Steady;
    else {
        error = "--autoplay takes random or steady, not \"" + std::string(name) + "\"";
        return false;
    }
    // Defaults go in first, so a plain "steady" does not keep rules left in the caller's variable.
    tactics = Tactics{};
    if (colon == std::string_view::npos) return true;
    if (strategy == Strategy::Random) {
        error = "the random bot takes no rules";
        return false;
    }
    std::string why;
    auto t = Tactics::Parse(text.substr(colon + 1), why);
    if (!t) {
        error = "--autoplay " + std::string(text) + ": " + why;
        return false;
    }
    tactics = *t;
    return true;
}

std::string Autoplay::Name() const {
    if (!settings_.name.empty()) return settings_.name;
    return settings_.strategy == Strategy::Random ? "random" : "steady";
}

const char* Autoplay::ActionName(int a) {
    static const char* const kNames[kActions] = {"stream", "study", "play", "sleep", "shop"};
    return a >= 0 && a < kActions ? kNames[a] : "?";
}

std::string Autoplay::RunRecord::ToJson(const std::string& strategy) const {
    // The ordered type keeps the keys in the order written here, and dump without an indent gives
    // a single line, which lets EndRun append one record per line.
    nlohmann::ordered_json j;
    j["strategy"] = strategy;
    j["run"] = run;
    j["seed"] = seed;
    j["clear"] = clear;
    j["goal"] = goal;
    j["goals"] = goals;
    j["day"] = day;
    j["total"] = total;
    j["startDay"] = startDay;
    nlohmann::ordered_json acts = nlohmann::ordered_json::object();
    for (int a = 0; a < kActions; ++a) acts[ActionName(a)] = actions[a];
    j["actions"] = acts;
    j["studies"] = studies;
    j["shops"] = shops;
    j["streams"] = streams;
    j["daily"] = daily;
    j["errors"] = errors;
    return j.dump();
}

// The bot draws from its own generator, derived from the program's seed, so the same seed starts
// it on the same sequence of choices. The error count is noted so that the first run is charged
// only with errors logged from here on.
Autoplay::Autoplay(Settings settings) : settings_(std::move(settings)), rng_(Random::seed() ^ 0x5eed'b07ULL) {
    errorsAtStart_ = Log::errorCount();
}

// ---- The frame

bool Autoplay::Step(float frameTime) {
    // False means failure and makes the program loop exit with code 5. A finished bot answers
    // true, and the loop learns of the end from finished().
    if (failed_) return false;
    if (finished_) return true;
    // Observing comes before the finger and cooldown returns below, so a day or run that ends in
    // the middle of a tap is still booked.
    Observe();
    if (finished_) return true;
    // A tap spans several calls, and no new decision is made until it is done. The cooldown then
    // leaves one more frame free, so the next decision sees the screen after it has had time to
    // react.
    if (finger_.Step()) {
        if (!finger_.busy()) cooldown_ = 1;
        return true;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return true;
    }
    Intent in = Decide();
    // The idle clock measures waiting in one place: a new screen, scene or day starts it again
    // from zero.
    if (const std::string& scene = World::main().sceneName();
        screen_ != idleScreen_ || scene != idleScene_ || SaveData::day != idleDay_) {
        idleScreen_ = screen_;
        idleScene_ = scene;
        idleDay_ = SaveData::day;
        idle_ = 0;
    }
    if (in.kind == Intent::Wait) {
        idle_ += frameTime;
        // The credits scroll for as long as the tables say, with nothing to press.
        double allowed = settings_.stallSeconds + (screen_ == "staff roll" ? DataParam::Value(160) : 0);
        // With stallSeconds at 20 and a table value of 60, the credits may run for 80 seconds
        // before this counts as a stall, any other screen for 20.
        if (idle_ > allowed) {
            failure_ = "autoplay: stalled on the " + screen_ + " screen (" + World::main().sceneName() + ", day " +
                       std::to_string(SaveData::day + 1) + "): nothing to tap or press for " +
                       std::to_string(static_cast<int>(settings_.stallSeconds)) + " s of game time";
        }
    } else {
        idle_ = 0;
        // Idle time cannot catch a bot that keeps tapping in circles, so inputs are counted as
        // well. Wheel turns count here too. Observe resets the count on a scene change and
        // DayEnded when a day is over.
        if (++actsSinceProgress_ > kActBudget)
            failure_ = "autoplay: stalled on the " + screen_ + " screen (" + World::main().sceneName() + ", day " +
                       std::to_string(SaveData::day + 1) + "): " + std::to_string(kActBudget) +
                       " taps and presses and the day does not end";
    }
    if (!failure_.empty()) {
        Log::Error(failure_);
        failed_ = true;
        return false;
    }
    Act(in);
    return true;
}

void Autoplay::Act(const Intent& in) {
    // Wheel turns are left out of inputs_, although they use up the budget in Step.
    if (in.kind == Intent::Tap || in.kind == Intent::Press) ++inputs_;
    switch (in.kind) {
        case Intent::Wait: return;
        case Intent::Press:
            Input::pressBegan = true;
            // Keeps the next frame free, so two presses do not fall on neighbouring frames.
            cooldown_ = 1;
            return;
        case Intent::Tap:
            // This only starts the tap; finger_.Step, called from Step, carries it through the
            // following frames.
            finger_.Tap(in.target->WorldRect().Center());
            return;
        case Intent::Wheel:
            finger_.Hover(in.target->WorldRect().Center());
            Input::wheel = in.wheel;
            return;
    }
}

// ---- Runs

void Autoplay::Observe() {
    const std::string& scene = World::main().sceneName();
    if (scene != lastScene_) {
        lastScene_ = scene;
        actsSinceProgress_ = 0;
    }
    if (scene == "Game") {
        if (!inRun_) BeginRun();
        // Once the end is booked the record stays as it is until the title scene returns, however
        // long the closing screens last.
        if (endSeen_) return;
        // Follows the counter down if it goes back, so the next day that ends is noticed as a
        // rise.
        if (SaveData::day < lastDay_) lastDay_ = SaveData::day;
        if (SaveData::day > lastDay_) {
            // A debug jump ends several days at once; each keeps the total.
            lastDay_ = SaveData::day;
            DayEnded(lastDay_);
        }
        if (MainManager::isEnd) {
            // isEnd stays readable over many frames, so the flag makes sure the last day is booked
            // once. SaveData::day counts from 0: a career that ends with the counter at 29 is
            // recorded as day 30, and goals are numbered from 1 in the same way.
            endSeen_ = true;
            current_.clear = !MainManager::isGameover;
            current_.goal = SaveData::goalCnt() + 1;
            current_.goals = DataParam::Int(0);
            current_.day = SaveData::day + 1;
            DayEnded(current_.day);
        }
    } else if (scene == "Title" && inRun_ && endSeen_) {
        EndRun();
    }
}

void Autoplay::BeginRun() {
    inRun_ = true;
    endSeen_ = false;
    // Day numbers repeat from run to run, so a plan left from the last career could pass for one
    // made today.
    plan_ = Plan{};
    current_ = RunRecord{};
    current_.run = static_cast<int>(records_.size()) + 1;
    current_.seed = Random::seed();
    // Not zero when a saved career goes on; the daily totals are counted from this day.
    current_.startDay = SaveData::day;
    lastDay_ = SaveData::day;
}

void Autoplay::DayEnded(int day) {
    actsSinceProgress_ = 0;
    // The manager still holds the choice of the day that ended. Type 2 covers both holidays, told
    // apart by the option: 0 is Play, anything else Sleep. An unknown type stays at -1 and is not
    // counted.
    int a = -1;
    switch (MainManager::actType) {
        case 0: a = Stream; break;
        case 1: a = Study; break;
        case 2: a = MainManager::actactIndex == 0 ? Play : Sleep; break;
        case 3: a = Shop; break;
    }
    if (a >= 0) ++current_.actions[a];
    const int option = MainManager::actactIndex;
    // The bounds are those of the option counters, six for studies and four for shops; an option
    // outside them still counts as an action above.
    if (a == Study && option >= 0 && option < 6) ++current_.studies[option];
    if (a == Shop && option >= 0 && option < 4) ++current_.shops[option];
    if (a == Stream && !SaveData::addHistory.empty() && !SaveData::gameHistory.empty()) {
        int64_t change = SaveData::addHistory.back();
        // The total already includes today's change, so taking it off gives the total before the
        // stream.
        int64_t before = SaveData::enrollment - change;
        // Today's stream is already in the history: its stars are the ones left before it.
        int32_t id = SaveData::gameHistory.back();
        // Today's own entry is subtracted: a game found three times in the history had two earlier
        // streams.
        auto earlier = std::count(SaveData::gameHistory.begin(), SaveData::gameHistory.end(), id) - 1;
        int stars = DataGames::Has(id) ? formulas::DemandLeft(DataGames::Get(id).demand, earlier) : 0;
        // The change is stored in thousandths of the earlier total: 50 gained on 1000 gives 50. A
        // total of zero or less is skipped, as it cannot be divided by, and the clamp keeps the
        // value within an int.
        if (before > 0)
            current_.streams.emplace_back(std::min(stars, 5), static_cast<int>(std::clamp<int64_t>(
                                                                    change * 1000 / before, -1000, 1000000)));
    }
    // One total per day since the start: a career begun at day 10 has three entries at day 13.
    // When several days pass at once, the loop fills the missing ones with the present total.
    size_t n = static_cast<size_t>(std::max(0, day - current_.startDay));
    while (current_.daily.size() < n) current_.daily.push_back(SaveData::enrollment);
    current_.day = day;
    current_.total = SaveData::enrollment;
    CheckState(day);
    if (onDayEnd) onDayEnd(day);
}

// A broken rule is logged as an error and play goes on, so one run can report several of them.
void Autoplay::CheckState(int day) {
    auto broken = [&](const std::string& what) {
        Log::Error("autoplay: day " + std::to_string(day) + ": " + what);
    };
    if (SaveData::power < 0 || SaveData::power > 100) broken("power " + std::to_string(SaveData::power) + " is out of 0..100");
    if (SaveData::enrollment < 0) broken("the subscriber total " + std::to_string(SaveData::enrollment) + " is negative");
    size_t a = SaveData::addHistory.size(), d = SaveData::dayHistory.size(), g = SaveData::gameHistory.size();
    // A stream's change, day and game share one index across the three lists, so unequal lengths
    // would pair the wrong entries.
    if (a != d || d != g)
        broken("the stream history lists differ in length (" + std::to_string(a) + ", " + std::to_string(d) + ", " +
               std::to_string(g) + ")");
    if (SaveData::day > SaveData::lastDay())
        broken("the day counter " + std::to_string(SaveData::day) + " is past the last goal day " +
               std::to_string(SaveData::lastDay()));
}

void Autoplay::EndRun() {
    inRun_ = false;
    endSeen_ = false;
    // The log's count covers the whole program, so a run's share is the difference from the last
    // mark. The mark then moves up for the next run.
    current_.errors = Log::errorCount() - errorsAtStart_;
    errorsAtStart_ = Log::errorCount();
    records_.push_back(current_);
    const RunRecord& r = records_.back();
    std::string outcome = r.clear ? "final clear" : "game over at goal " + std::to_string(r.goal);
    std::string line = std::string("autoplay ") + Name() + " run " + std::to_string(r.run) +
                       " (seed " + std::to_string(r.seed) + "): " + outcome + " on day " + std::to_string(r.day) +
                       " with " + std::to_string(r.total) + " subscribers";
    Log::Write(line);
    std::cout << line << std::endl;
    if (!settings_.summaryFile.empty()) {
        // Append mode keeps the records of earlier runs, including those of earlier programs given
        // the same file.
        std::ofstream out(settings_.summaryFile, std::ios::app);
        out << r.ToJson(Name()) << "\n";
        if (!out) Log::Error("autoplay: cannot write the run summary to " + settings_.summaryFile);
    }
    // Tested after the record is stored, so even a setting of 0 plays one full run.
    if (static_cast<int>(records_.size()) >= settings_.runs) finished_ = true;
}

// ---- Screens

Autoplay::Intent Autoplay::TapIf(SceneObject* o) {
    // A missing, hidden or covered object gives the empty intent, so callers may pass the result
    // of Find unchecked.
    if (!Tappable(o)) return {};
    return {Intent::Tap, o};
}

// The random bot ignores steadyPick and may tap anything on screen, not just this panel's buttons.
// The steady bot taps its pick or nothing, and a null pick means nothing.
Autoplay::Intent Autoplay::Choose(const std::string& screen, SceneObject* steadyPick) {
    screen_ = screen;
    if (settings_.strategy == Strategy::Random) {
        std::vector<SceneObject*> all = Tappables();
        // Needed before the draw, whose range 0 to size - 1 would be upside down for an empty
        // list.
        if (all.empty()) return {};
        return {Intent::Tap, all[static_cast<size_t>(Random::Between(rng_, 0, static_cast<int64_t>(all.size()) - 1))]};
    }
    return TapIf(steadyPick);
}

Autoplay::Intent Autoplay::Decide() {
    // The old scene's objects may still be there while a load is pending, so nothing on them is
    // touched.
    if (World::main().sceneLoadPending()) {
        screen_ = "scene change";
        return {};
    }
    // An advert covers every scene.
    if (Active("AdOverlay/card")) {
        screen_ = "advert";
        return TapIf(Find("AdOverlay/card/close"));
    }
    const std::string& scene = World::main().sceneName();
    if (scene == "Boot") return DecideBoot();
    if (scene == "Title") return DecideTitle();
    if (scene == "Game") return DecideGame();
    screen_ = "scene " + scene;
    return {};
}

Autoplay::Intent Autoplay::DecideBoot() {
    if (Active("Canvas/Logo")) {
        screen_ = "boot logo";
        return {Intent::Press};
    }
    screen_ = "boot";
    return {};
}

Autoplay::Intent Autoplay::DecideTitle() {
    if (Active("Canvas/Continue")) {
        // The first run may go on with a saved career; every later one is a new game.
        bool goOn = records_.empty() && settings_.continueSaved;
        // Only the random bot's first run leaves this choice to chance. Later runs take First, as
        // going on with a save would not start a fresh career.
        if (!records_.empty() || settings_.strategy == Strategy::Steady) {
            screen_ = "continue panel";
            return TapIf(Find(goOn ? "Canvas/Continue/Panel/Continue" : "Canvas/Continue/Panel/First"));
        }
        return Choose("continue panel", nullptr);
    }
    if (Active("Canvas/TV/TalkBox")) {
        screen_ = "title dialogue";
        return TapIf(Find("Canvas/TV/TalkBox"));
    }
    // Tested by a hit and not just by being active, so a notice lying over the button falls
    // through to the press below.
    if (Tappable(Find("Canvas/Start"))) return Choose("title", Find("Canvas/Start"));
    if (Active("Canvas/Notice")) {
        screen_ = "title notice";
        return {Intent::Press};
    }
    screen_ = "title";
    return {};
}

// Panels can be active together, and the first match wins. Those that interrupt play are therefore
// tested before the day's menus, and the action menu comes after the panels it leads to. Moving a
// test changes which panel the bot answers.
Autoplay::Intent Autoplay::DecideGame() {
    SceneObject* back = Find("Canvas/BackButton");
    if (Active("Canvas/Review")) return Choose("review panel", Find("Canvas/Review/Panel/End"));
    if (Active("Canvas/SaveFailed")) {
        // screen_ still holds the previous decision, so the notice is logged when it appears and
        // not on each frame it stays.
        if (screen_ != "save failure notice") Log::Write("autoplay: the save failure notice is shown");
        return Choose("save failure notice", Find("Canvas/SaveFailed/Panel/Close"));
    }
    if (Active("Canvas/StaffRoll")) {
        screen_ = "staff roll";
        return {};
    }
    if (Active("Canvas/GameOver")) {
        screen_ = "game over";
        return {Intent::Press};
    }
    if (Active("Canvas/TV/TalkBox")) {
        screen_ = "TV dialogue";
        return TapIf(Find("Canvas/TV/TalkBox"));
    }
    if (Active("Canvas/TV")) return Animation("TV");
    if (Active("Canvas/Mini")) {
        screen_ = "performance";
        return {Intent::Press};
    }
    if (Active("Canvas/Status")) {
        // At the end of a career both bots take the way back, since a run is recorded only after
        // the title scene returns.
        if (MainManager::isEnd) {
            screen_ = "final status";
            return TapIf(back);
        }
        return Choose("status screen", back);
    }
    if (Active("Canvas/Config"))
        return Choose("settings", WantsQuickDays() ? Find("Canvas/Config/ConfigPanel/Quick") : back);
    if (Active("Canvas/ActResult")) {
        SceneObject* nextPage = Find("Canvas/ActResult/Panel/NextPage");
        if (Active(nextPage)) return Choose("result", nextPage);
        return Choose("result", Find("Canvas/ActResult/Panel/NextDay"));
    }
    // The plan is made at the action menu, once for each day number. The random bot gets none, and
    // its Choose calls ignore the picks below.
    if (plan_.day != SaveData::day && Active("Canvas/ActMainSelect") && settings_.strategy == Strategy::Steady)
        plan_ = PlanDay(settings_.tactics);
    // False while the plan belongs to another day; the steady bot then backs out of panels or
    // cancels until the menu lets it plan anew.
    bool mine = plan_.day == SaveData::day;
    if (Active("Canvas/ActConfirmation")) {
        // The game's own selection is compared with the plan before the day is spent. A stream
        // (act 0) must match by game, the other acts by option: for act 1 with option 2, actType
        // must be 1 and actactIndex 2. Too little power also leads to Cancel.
        bool go = mine && MainManager::actType == plan_.act && SaveData::power >= MainManager::powerVar() &&
                  (plan_.act != 0 || ActStreamManager::selectGameID == plan_.game) &&
                  (plan_.act == 0 || MainManager::actactIndex == plan_.option);
        return Choose("confirmation", Find(std::string("Canvas/ActConfirmation/Panel/Buttons/") +
                                           (go ? "Confirm" : "Cancel")));
    }
    if (Active("Canvas/ActStream")) {
        if (Active("Canvas/ActStream/Panel/Page1")) {
            // Details of a game other than the planned one lead back to the list, where StreamList
            // looks for the right row.
            bool go = mine && plan_.act == 0 && ActStreamManager::selectGameID == plan_.game;
            return Choose("game details",
                          Find(std::string("Canvas/ActStream/Panel/Page1/") + (go ? "StreamThis" : "BackToList")));
        }
        if (settings_.strategy == Strategy::Random) return Choose("stream list", nullptr);
        screen_ = "stream list";
        if (!mine || plan_.act != 0) return TapIf(back);
        return StreamList();
    }
    static const char* const kOptionPanels[3][2] = {
        {"Canvas/ActInfo", "study panel"}, {"Canvas/ActHoliday", "holiday panel"}, {"Canvas/ActShop", "shop panel"}};
    // The three panels stand for acts 1 to 3, hence k + 1; streaming, act 0, was dealt with above.
    // An open panel that does not fit the plan is left by the back button.
    for (int k = 0; k < 3; ++k) {
        if (!Active(kOptionPanels[k][0])) continue;
        bool go = mine && plan_.act == k + 1;
        SceneObject* pick =
            go ? Find(std::string(kOptionPanels[k][0]) + "/Panel/Option" + std::to_string(plan_.option)) : back;
        return Choose(kOptionPanels[k][1], pick);
    }
    // The steady bot goes by way of the settings first. Once SaveData::quick is on, WantsQuickDays
    // turns false, the settings branch picks the back button and the menu is used for the plan.
    if (Active("Canvas/ActMainSelect") && WantsQuickDays())
        return Choose("action menu", Find("Canvas/ActMainSelect/ConfigButton"));
    if (Active("Canvas/ActMainSelect")) {
        // An act below 0 names no button, so the pick stays null and the steady bot taps nothing.
        SceneObject* pick = mine && plan_.act >= 0
                                ? Find(std::string("Canvas/ActMainSelect/Actions/") + kActionButtons[plan_.act])
                                : nullptr;
        return Choose("action menu", pick);
    }
    if (Active("Canvas/DayPanel/Stars")) {
        screen_ = "day banner";
        return {Intent::Press};
    }
    return Animation("day transition");
}

bool Autoplay::WantsQuickDays() const {
    return settings_.strategy == Strategy::Steady && settings_.tactics.quickDays && !SaveData::quick;
}

Autoplay::Intent Autoplay::Animation(const std::string& screen) {
    screen_ = screen;
    // Presses are sent only with quick days on; otherwise the animation plays out and its time
    // counts toward the stall limit.
    if (SaveData::quick) return {Intent::Press};
    return {};
}

// The planned game's row, scrolled into view first when the list hides it.
Autoplay::Intent Autoplay::StreamList() {
    SceneObject* list = Find("Canvas/ActStream/Panel/Page0/List");
    SceneObject* content = Find("Canvas/ActStream/Panel/Page0/List/Content");
    if (!Active(list) || !content) return {};
    for (auto& row : content->children()) {
        if (!Active(row.get())) continue;
        DataGames* view = row->GetInChildren<DataGames>();
        // Rows are matched by the game they show, not by their place in the list.
        if (!view || view->gameID != plan_.game) continue;
        if (Tappable(row.get())) return {Intent::Tap, row.get()};
        RectF view_ = list->WorldRect();
        // The row's centre is compared with the list's middle. For a list at y 100 with height 400
        // the middle is 300, so a row at 50 gives -1 and one at 600 gives 1. One turn is sent per
        // decision until the row can be tapped.
        float y = row->WorldRect().Center().y;
        // A negative wheel turn scrolls the list toward its later rows.
        return {Intent::Wheel, list, y < view_.y + view_.h / 2 ? -1.0f : 1.0f};
    }
    // The planned game has no active row, so nothing is tapped; if that lasts, the idle limit in
    // Step ends the run as a stall.
    return {};
}
