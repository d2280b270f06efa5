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

const char* const kActionButtons[4] = {"Stream", "Study", "Holiday", "Shop"};

SceneObject* Find(const std::string& path) { return World::main().Find(path); }

bool Active(const SceneObject* o) { return o && o->activeInHierarchy() && !o->destroyed(); }
bool Active(const std::string& path) { return Active(Find(path)); }

// Whether the event dispatcher delivers taps now (it is off during the day's closing wipe).
bool DispatcherOn() {
    SceneObject* e = Find("EventSystem");
    EventSystem* es = e ? e->Get<EventSystem>() : nullptr;
    return es && es->isActiveAndEnabled();
}

// A tap at the object's centre reaches it.
bool Tappable(SceneObject* o) {
    if (!Active(o) || !DispatcherOn()) return false;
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
    return path.rfind("Canvas/Debug", 0) == 0;
}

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

// ---- What the steady player knows of the rules

double P(int id) { return DataParam::Value(id); }

int Owned(int32_t id) { return static_cast<int>(std::count(SaveData::games.begin(), SaveData::games.end(), id)); }

int Demand(int32_t id) {
    const auto& d = DataGames::Get(id);
    return formulas::DemandLeft(d.demand, std::count(SaveData::gameHistory.begin(), SaveData::gameHistory.end(), id));
}

double Multiplier(int demand) { return P(130 + std::clamp(demand, 0, 5)); }
double Difficulty(const DataGames::Data& d) { return formulas::DifficultyFactor(P(89), d.difficulty); }

// The success chance (0..1) of a game for a set of abilities, as the game reckons it.
double Rate(const DataGames::Data& d, const double abilities[6]) {
    return formulas::Fulfilment<double>(DataGames::Needs(d), {abilities[0], abilities[1], abilities[2], abilities[3], abilities[4]});
}

void Abilities(double out[6]) {
    for (int i = 0; i < 6; ++i) out[i] = SaveData::Ability(i);
}

// The expected subscriber change of streaming a game today.
double ExpectedGain(int32_t id, double rate) {
    const auto& d = DataGames::Get(id);
    double E = static_cast<double>(SaveData::enrollment);
    double km = Difficulty(d) * Multiplier(Demand(id));
    double grow = km * (P(54) + P(55)) / 200, lose = km * (P(52) + P(53)) / 200;
    double floor = (P(50) + P(51)) / 2;
    double win = E * (grow + P(140) / 100);
    if (E + win < P(50)) win = floor * (1 + grow) - E;
    double loss = E == 0 ? floor : -std::min(E, E * lose);
    return rate * win + (1 - rate) * loss;
}

// The shop's chance (0..1) of finding a game for an option, and whether any is left.
double ShopChance(int option) {
    return std::clamp(formulas::ShopPercent(P(82 + option), P(100 + option), double(SaveData::param_INT)) / 100, 0.0, 1.0);
}

}  // namespace

// ---- Names

std::optional<Autoplay::Strategy> Autoplay::ParseStrategy(std::string_view name) {
    if (name == "random") return Strategy::Random;
    if (name == "steady") return Strategy::Steady;
    return std::nullopt;
}

const char* Autoplay::StrategyName(Strategy s) { return s == Strategy::Random ? "random" : "steady"; }

const char* Autoplay::ActionName(int a) {
    static const char* const kNames[kActions] = {"stream", "study", "play", "sleep", "shop"};
    return a >= 0 && a < kActions ? kNames[a] : "?";
}

std::string Autoplay::RunRecord::ToJson(const std::string& strategy) const {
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
    j["daily"] = daily;
    j["errors"] = errors;
    return j.dump();
}

Autoplay::Autoplay(Settings settings) : settings_(std::move(settings)), rng_(Random::seed() ^ 0x5eed'b07ULL) {
    errorsAtStart_ = Log::errorCount();
}

// ---- The frame

bool Autoplay::Step(float frameTime) {
    if (failed_) return false;
    if (finished_) return true;
    Observe();
    if (finished_) return true;
    if (finger_.Step()) {
        if (!finger_.busy()) cooldown_ = 1;
        return true;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return true;
    }
    Intent in = Decide();
    std::string sig = screen_ + "|" + World::main().sceneName() + "|" + std::to_string(SaveData::day);
    if (sig != signature_) {
        signature_ = sig;
        idle_ = 0;
    }
    if (in.kind == Intent::Wait) {
        idle_ += frameTime;
        // The credits scroll for as long as the tables say, with nothing to press.
        double allowed = settings_.stallSeconds + (screen_ == "staff roll" ? DataParam::Value(160) : 0);
        if (idle_ > allowed) {
            failure_ = "autoplay: stalled on the " + screen_ + " screen (" + World::main().sceneName() + ", day " +
                       std::to_string(SaveData::day + 1) + "): nothing to tap or press for " +
                       std::to_string(static_cast<int>(settings_.stallSeconds)) + " s of game time";
        }
    } else {
        idle_ = 0;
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
    switch (in.kind) {
        case Intent::Wait: return;
        case Intent::Press:
            Input::pressBegan = true;
            cooldown_ = 1;
            return;
        case Intent::Tap:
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
        if (endSeen_) return;
        if (SaveData::day < lastDay_) lastDay_ = SaveData::day;
        if (SaveData::day > lastDay_) {
            // A debug jump ends several days at once; each keeps the total.
            lastDay_ = SaveData::day;
            DayEnded(lastDay_);
        }
        if (MainManager::isEnd) {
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
    plan_ = Plan{};
    current_ = RunRecord{};
    current_.run = static_cast<int>(records_.size()) + 1;
    current_.seed = Random::seed();
    current_.startDay = SaveData::day;
    lastDay_ = SaveData::day;
}

void Autoplay::DayEnded(int day) {
    actsSinceProgress_ = 0;
    int a = -1;
    switch (MainManager::actType) {
        case 0: a = Stream; break;
        case 1: a = Study; break;
        case 2: a = MainManager::actactIndex == 0 ? Play : Sleep; break;
        case 3: a = Shop; break;
    }
    if (a >= 0) ++current_.actions[a];
    size_t n = static_cast<size_t>(std::max(0, day - current_.startDay));
    while (current_.daily.size() < n) current_.daily.push_back(SaveData::enrollment);
    current_.day = day;
    current_.total = SaveData::enrollment;
    CheckState(day);
    if (onDayEnd) onDayEnd(day);
}

void Autoplay::CheckState(int day) {
    auto broken = [&](const std::string& what) {
        Log::Error("autoplay: day " + std::to_string(day) + ": " + what);
    };
    if (SaveData::power < 0 || SaveData::power > 100) broken("power " + std::to_string(SaveData::power) + " is out of 0..100");
    if (SaveData::enrollment < 0) broken("the subscriber total " + std::to_string(SaveData::enrollment) + " is negative");
    size_t a = SaveData::addHistory.size(), d = SaveData::dayHistory.size(), g = SaveData::gameHistory.size();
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
    current_.errors = Log::errorCount() - errorsAtStart_;
    errorsAtStart_ = Log::errorCount();
    records_.push_back(current_);
    const RunRecord& r = records_.back();
    std::string outcome = r.clear ? "final clear" : "game over at goal " + std::to_string(r.goal);
    std::string line = std::string("autoplay ") + StrategyName(settings_.strategy) + " run " + std::to_string(r.run) +
                       " (seed " + std::to_string(r.seed) + "): " + outcome + " on day " + std::to_string(r.day) +
                       " with " + std::to_string(r.total) + " subscribers";
    Log::Write(line);
    std::cout << line << std::endl;
    if (!settings_.summaryFile.empty()) {
        std::ofstream out(settings_.summaryFile, std::ios::app);
        out << r.ToJson(StrategyName(settings_.strategy)) << "\n";
        if (!out) Log::Error("autoplay: cannot write the run summary to " + settings_.summaryFile);
    }
    if (static_cast<int>(records_.size()) >= settings_.runs) finished_ = true;
}

// ---- Screens

Autoplay::Intent Autoplay::TapIf(SceneObject* o) {
    if (!Tappable(o)) return {};
    return {Intent::Tap, o};
}

Autoplay::Intent Autoplay::Choose(const std::string& screen, SceneObject* steadyPick) {
    screen_ = screen;
    if (settings_.strategy == Strategy::Random) {
        std::vector<SceneObject*> all = Tappables();
        if (all.empty()) return {};
        std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
        return {Intent::Tap, all[pick(rng_)]};
    }
    return TapIf(steadyPick);
}

Autoplay::Intent Autoplay::Decide() {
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
    if (Tappable(Find("Canvas/Start"))) return Choose("title", Find("Canvas/Start"));
    if (Active("Canvas/Notice")) {
        screen_ = "title notice";
        return {Intent::Press};
    }
    screen_ = "title";
    return {};
}

Autoplay::Intent Autoplay::DecideGame() {
    SceneObject* back = Find("Canvas/BackButton");
    if (Active("Canvas/Review")) return Choose("review panel", Find("Canvas/Review/Panel/End"));
    if (Active("Canvas/SaveFailed")) return Choose("save failure notice", Find("Canvas/SaveFailed/Panel/Close"));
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
    if (Active("Canvas/TV")) {
        screen_ = "TV";
        return {};
    }
    if (Active("Canvas/Mini")) {
        screen_ = "performance";
        return {Intent::Press};
    }
    if (Active("Canvas/Status")) {
        if (MainManager::isEnd) {
            screen_ = "final status";
            return TapIf(back);
        }
        return Choose("status screen", back);
    }
    if (Active("Canvas/Config")) return Choose("settings", back);
    if (Active("Canvas/ActResult")) {
        SceneObject* nextPage = Find("Canvas/ActResult/Panel/NextPage");
        if (Active(nextPage)) return Choose("result", nextPage);
        return Choose("result", Find("Canvas/ActResult/Panel/NextDay"));
    }
    if (plan_.day != SaveData::day && Active("Canvas/ActMainSelect") && settings_.strategy == Strategy::Steady)
        plan_ = PlanDay();
    bool mine = plan_.day == SaveData::day;
    if (Active("Canvas/ActConfirmation")) {
        bool go = mine && MainManager::actType == plan_.act && SaveData::power >= MainManager::powerVar() &&
                  (plan_.act != 0 || ActStreamManager::selectGameID == plan_.game) &&
                  (plan_.act == 0 || MainManager::actactIndex == plan_.option);
        return Choose("confirmation", Find(std::string("Canvas/ActConfirmation/Panel/Buttons/") +
                                           (go ? "Confirm" : "Cancel")));
    }
    if (Active("Canvas/ActStream")) {
        if (Active("Canvas/ActStream/Panel/Page1")) {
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
    for (int k = 0; k < 3; ++k) {
        if (!Active(kOptionPanels[k][0])) continue;
        bool go = mine && plan_.act == k + 1;
        SceneObject* pick =
            go ? Find(std::string(kOptionPanels[k][0]) + "/Panel/Option" + std::to_string(plan_.option)) : back;
        return Choose(kOptionPanels[k][1], pick);
    }
    if (Active("Canvas/ActMainSelect")) {
        SceneObject* pick = mine && plan_.act >= 0
                                ? Find(std::string("Canvas/ActMainSelect/Actions/") + kActionButtons[plan_.act])
                                : nullptr;
        return Choose("action menu", pick);
    }
    if (Active("Canvas/DayPanel/Stars")) {
        screen_ = "day banner";
        return {Intent::Press};
    }
    screen_ = "day transition";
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
        if (!view || view->gameID != plan_.game) continue;
        if (Tappable(row.get())) return {Intent::Tap, row.get()};
        RectF view_ = list->WorldRect();
        float y = row->WorldRect().Center().y;
        // A negative wheel turn scrolls the list toward its later rows.
        return {Intent::Wheel, list, y < view_.y + view_.h / 2 ? -1.0f : 1.0f};
    }
    return {};
}

// ---- The steady player's day

namespace {

// The growth of a good stream and the loss of a flop, as fractions of the total.
double Grow(const DataGames::Data& d, int demand) {
    return Difficulty(d) * Multiplier(demand) * (P(54) + P(55)) / 200 + P(140) / 100;
}
double Lose(const DataGames::Data& d, int demand) {
    return std::min(1.0, Difficulty(d) * Multiplier(demand) * (P(52) + P(53)) / 200);
}

// The expected log growth of one stream: what a run's total compounds by.
double LogGain(const DataGames::Data& d, int demand, double rate) {
    return rate * std::log1p(Grow(d, demand)) + (1 - rate) * std::log(std::max(1e-3, 1 - Lose(d, demand)));
}

// The mean gains of one study option.
void StudyGains(int option, double gains[6]) {
    std::fill(gains, gains + 6, 0.0);
    double ok = P(80) / 100;
    for (int k = 0; k < 4; ++k)
        gains[formulas::kStudy[option][k]] = (P(120 + 2 * k) + P(121 + 2 * k)) / 2 * (ok + (1 - ok) / 2);
}

// The study option that lifts a game's odds the most.
int BestStudy(const DataGames::Data& d, const double abilities[6]) {
    int best = -1;
    double bestLift = 0;
    for (int o = 0; o < 6; ++o) {
        double g[6], after[6];
        StudyGains(o, g);
        for (int i = 0; i < 6; ++i) after[i] = abilities[i] + g[i];
        double l = Rate(d, after) - Rate(d, abilities);
        if (l > bestLift + 1e-9) {
            bestLift = l;
            best = o;
        }
    }
    return best;
}

// How many study days bring a game to the odds wanted, studying greedily (99: never).
int StudyDays(const DataGames::Data& d, const double abilities[6], double wanted) {
    double a[6];
    std::copy(abilities, abilities + 6, a);
    for (int days = 0; days < 40; ++days) {
        if (Rate(d, a) >= wanted) return days;
        int o = BestStudy(d, a);
        if (o < 0) return 99;
        double g[6];
        StudyGains(o, g);
        for (int i = 0; i < 6; ++i) a[i] += g[i];
    }
    return 99;
}

}  // namespace

Autoplay::Plan Autoplay::PlanDay() const {
    constexpr double kGood = 0.9;  // odds worth spending a game's demand on
    Plan plan;
    plan.day = SaveData::day;
    const int power = SaveData::power;
    const double E = static_cast<double>(SaveData::enrollment);
    double abilities[6];
    Abilities(abilities);

    // What a stale game (no demand left) brings at full odds: the baseline of a day.
    double base = 1e9;
    for (const auto& [id, d] : DataGames::data()) base = std::min(base, std::log1p(Grow(d, 0)));

    // The owned games: today's best stream, the best fresh one at good odds, and
    // the fresh one most worth studying for.
    int32_t best = -1, ready = -1, target = -1;
    double bestGain = -1e300, readyGain = -1e300, targetValue = 0;
    for (int32_t id : SaveData::games) {
        if (!DataGames::Has(id)) continue;
        const auto& d = DataGames::Get(id);
        int dem = Demand(id);
        double rate = Rate(d, abilities);
        double gain = E > 0 ? LogGain(d, dem, rate) : ExpectedGain(id, rate);
        if (gain > bestGain) {
            best = id;
            bestGain = gain;
        }
        if (dem <= 0) continue;
        if (rate >= kGood && gain > readyGain) {
            ready = id;
            readyGain = gain;
        }
        if (rate < kGood) {
            double value = -StudyDays(d, abilities, kGood) * base;
            for (int k = dem; k >= 1; --k) value += std::log1p(Grow(d, k)) - base;
            if (value > targetValue) {
                target = id;
                targetValue = value;
            }
        }
    }

    // How far the goal is, and how many streams it takes at today's best.
    const int daysLeft = SaveData::goalDay() - SaveData::day;
    const double goal = static_cast<double>(SaveData::goalVal());
    bool behind = E < goal;
    double gainNow = std::max(bestGain, readyGain);
    bool hurry = false;
    if (behind && E > 0 && gainNow > 0.005) {
        int streams = static_cast<int>(std::ceil(std::log(goal / E) / gainNow));
        // Every few streams cost a day of rest.
        int days = streams + (streams * DataParam::Int(70)) / std::max(1, DataParam::Int(146));
        // Only in the last days: earlier, the usual plan grows the total faster.
        hurry = daysLeft <= 2 && daysLeft <= days;
    } else if (behind) {
        hurry = daysLeft <= 1;  // the last day: only a stream can still make it
    }

    // Shop: the option most likely to find a game worth having.
    int shopOption = -1;
    double shopScore = 0;
    for (int o = 0; o < 4; ++o) {
        double sum = 0;
        int n = 0;
        for (const auto& [id, d] : DataGames::data()) {
            if (Owned(id) || !DataGames::FitsShop(o, d)) continue;
            double value = -StudyDays(d, abilities, kGood) * base;
            for (int k = d.demand; k >= 1; --k) value += std::log1p(Grow(d, k)) - base;
            sum += std::max(0.0, value);
            ++n;
        }
        if (n == 0) continue;
        double score = ShopChance(o) * sum / n;
        if (score > shopScore) {
            shopScore = score;
            shopOption = o;
        }
    }

    auto cost = [](int act) { return DataParam::Int(70 + act); };
    auto set = [&](int act, int option, int32_t game = -1) {
        plan.act = act;
        plan.option = option;
        plan.game = game;
    };
    if (E == 0 && best >= 0) {
        set(0, 0, best);  // a first stream always brings the floor
    } else if (hurry && best >= 0 && (ready < 0 || bestGain > readyGain)) {
        set(0, 0, best);
    } else if (ready >= 0) {
        set(0, 0, ready);
    } else if (target >= 0 && (shopOption < 0 || targetValue >= shopScore)) {
        set(1, BestStudy(DataGames::Get(target), abilities));
    } else if (shopOption >= 0) {
        set(3, shopOption);
    } else if (best >= 0) {
        set(0, 0, best);
    } else {
        set(1, 0);
    }
    if (plan.act == 1 && plan.option < 0) set(best >= 0 ? 0 : 1, 0, best);
    // Rest when the power does not cover the day's plan.
    if (power < cost(plan.act)) set(2, power + DataParam::Int(146) <= 100 ? 1 : 0);
    std::string what = plan.act == 0   ? "stream game " + std::to_string(plan.game) + " (odds " +
                                           std::to_string(static_cast<int>(
                                               Rate(DataGames::Get(plan.game), abilities) * 100)) +
                                           " %, demand " + std::to_string(Demand(plan.game)) + ")"
                       : plan.act == 1 ? "study option " + std::to_string(plan.option) +
                                             (target >= 0 ? " for game " + std::to_string(target) : "")
                       : plan.act == 2 ? std::string(plan.option == 0 ? "play outside" : "sleep")
                                       : "shop option " + std::to_string(plan.option);
    Log::Write("autoplay: day " + std::to_string(SaveData::day + 1) + ", power " + std::to_string(power) + ", " +
               std::to_string(SaveData::enrollment) + " subscribers: " + what);
    return plan;
}
