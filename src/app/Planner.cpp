#include "app/Planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "data/DataGames.h"
#include "data/DataParam.h"
#include "platform/Log.h"
#include "rules/Formulas.h"
#include "rules/SaveData.h"

// ---- The tuner's rules

namespace {

// A whole number in [lo, hi]; nullopt otherwise.
std::optional<int> Number(std::string_view v, int lo, int hi) {
    std::string s(v);
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || n < lo || n > hi) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

std::optional<Tactics> Tactics::Parse(std::string_view text, std::string& error) {
    Tactics t;
    while (!text.empty()) {
        size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        size_t eq = item.find('=');
        std::string key(item.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        auto bad = [&](const std::string& range) {
            error = "\"" + std::string(item) + "\": " + key + " takes " + range;
            return std::nullopt;
        };
        if (key == "holiday") {
            if (value == "best") t.holiday = Holiday::Best;
            else if (value == "play") t.holiday = Holiday::Play;
            else if (value == "sleep") t.holiday = Holiday::Sleep;
            else return bad("play, sleep or best");
        } else if (key == "shop" || key == "noshop") {
            auto n = Number(value, 0, 3);
            if (!n) return bad("a shop place 0 to 3");
            if (key == "shop") t.shop = *n;
            else t.noShop[static_cast<size_t>(*n)] = true;
        } else if (key == "study" || key == "nostudy") {
            auto n = Number(value, 0, 5);
            if (!n) return bad("a study kind 0 to 5");
            if (key == "study") t.study = *n;
            else t.noStudy[static_cast<size_t>(*n)] = true;
        } else if (key == "quick") {
            if (value == "on") t.quickDays = true;
            else if (value == "off") t.quickDays = false;
            else return bad("on or off");
        } else if (key == "odds") {
            auto n = Number(value, 0, 100);
            if (!n) return bad("a percentage 0 to 100");
            t.odds = *n;
        } else {
            error = "unknown bot rule \"" + key + "\" (holiday, shop, noshop, study, nostudy, odds, quick)";
            return std::nullopt;
        }
    }
    bool anyShop = false, anyStudy = false;
    for (int p = 0; p < 4; ++p) anyShop = anyShop || t.ShopAllowed(p);
    for (int k = 0; k < 6; ++k) anyStudy = anyStudy || t.StudyAllowed(k);
    if (!anyStudy) {
        error = "the rules leave no study kind to take";
        return std::nullopt;
    }
    if (!anyShop) {
        error = "the rules leave no shop place to visit";
        return std::nullopt;
    }
    return t;
}

namespace {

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

// The mean gains of each study option, by option and ability.
using StudyTable = std::array<std::array<double, 6>, 6>;
StudyTable StudyGains() {
    StudyTable gains{};
    double ok = P(80) / 100;
    for (int option = 0; option < 6; ++option)
        for (int k = 0; k < 4; ++k)
            gains[option][formulas::kStudy[option][k]] = (P(120 + 2 * k) + P(121 + 2 * k)) / 2 * (ok + (1 - ok) / 2);
    return gains;
}

// The study option that lifts a game's odds the most, and the odds it brings (-1: none lifts them).
struct Study {
    int option = -1;
    double rate = 0;
};
Study BestStudy(const DataGames::Data& d, const double abilities[6], double rate, const Tactics& t,
                const StudyTable& gains) {
    Study best;
    double bestLift = 0;
    for (int o = 0; o < 6; ++o) {
        if (!t.StudyAllowed(o)) continue;
        double after[6];
        for (int i = 0; i < 6; ++i) after[i] = abilities[i] + gains[o][i];
        double r = Rate(d, after);
        double l = r - rate;
        if (l > bestLift + 1e-9) {
            bestLift = l;
            best = {o, r};
        }
    }
    return best;
}

// How many study days bring a game to the odds wanted, studying greedily (99: never).
int StudyDays(const DataGames::Data& d, const double abilities[6], double wanted, const Tactics& t,
              const StudyTable& gains) {
    double a[6];
    std::copy(abilities, abilities + 6, a);
    double rate = Rate(d, a);
    for (int days = 0; days < 40; ++days) {
        if (rate >= wanted) return days;
        Study s = BestStudy(d, a, rate, t, gains);
        if (s.option < 0) return 99;
        for (int i = 0; i < 6; ++i) a[i] += gains[s.option][i];
        rate = s.rate;
    }
    return 99;
}

// One day's reckoning: the study days of a game toward the odds wanted depend on
// neither its demand nor the day's baseline, so each game's are worked out once.
class Reckoning {
public:
    Reckoning(const double abilities[6], double wanted, const Tactics& t)
        : abilities_(abilities), wanted_(wanted), tactics_(t), gains_(StudyGains()) {}
    const StudyTable& gains() const { return gains_; }

    int StudyDaysOf(int32_t id, const DataGames::Data& d) {
        auto at = std::lower_bound(days_.begin(), days_.end(), id,
                                   [](const std::pair<int32_t, int>& e, int32_t k) { return e.first < k; });
        if (at == days_.end() || at->first != id)
            at = days_.insert(at, {id, StudyDays(d, abilities_, wanted_, tactics_, gains_)});
        return at->second;
    }

    // The log growth of a good stream, which depends on the game's difficulty and the demand
    // alone: the shop's reckoning asks it of every game for every option, so each is worked out once.
    double GrowLog(const DataGames::Data& d, int demand) {
        const int k = std::clamp(demand, 0, 5);
        if (d.difficulty < 0 || d.difficulty >= static_cast<int>(growLog_.size())) return std::log1p(Grow(d, k));
        double& g = growLog_[static_cast<size_t>(d.difficulty)][static_cast<size_t>(k)];
        if (std::isnan(g)) g = std::log1p(Grow(d, k));
        return g;
    }

    // What a game's demand is worth over streaming stale games, less the study days that bring it
    // to the odds wanted, each costing a day's baseline; minus infinity when it never gets there.
    double DemandValue(int32_t id, const DataGames::Data& d, int demand, double base) {
        int days = StudyDaysOf(id, d);
        if (days >= 99) return -std::numeric_limits<double>::infinity();
        double value = -days * base;
        for (int k = demand; k >= 1; --k) value += GrowLog(d, k) - base;
        return value;
    }

private:
    const double* abilities_;
    double wanted_;
    const Tactics& tactics_;
    StudyTable gains_;
    std::vector<std::pair<int32_t, int>> days_;  // by game id
    // By difficulty and demand; NaN until asked.
    std::array<std::array<double, 6>, 16> growLog_ = [] {
        std::array<std::array<double, 6>, 16> t;
        for (auto& row : t) row.fill(std::numeric_limits<double>::quiet_NaN());
        return t;
    }();
};

}  // namespace

Plan PlanDay(const Tactics& tactics) {
    const double kGood = tactics.odds / 100.0;  // odds worth spending a game's demand on
    Plan plan;
    plan.day = SaveData::day;
    const int power = SaveData::power;
    const double E = static_cast<double>(SaveData::enrollment);
    double abilities[6];
    Abilities(abilities);
    Reckoning reckon(abilities, kGood, tactics);

    // What a stale game (no demand left) brings at full odds: the baseline of a day.
    double stale = 1e9;
    for (const auto& [id, d] : DataGames::data()) stale = std::min(stale, reckon.GrowLog(d, 0));
    double base = stale;

    // The owned games: today's best stream, the best fresh one at good odds, and
    // the fresh one most worth studying for.
    int32_t best = -1, ready = -1, target = -1;
    double bestGain = -1e300, readyGain = -1e300, targetValue = 0;
    struct Mine {
        int32_t id;
        int demand;
        double rate, gain;
    };
    std::vector<Mine> owned;
    for (int32_t id : SaveData::games) {
        if (!DataGames::Has(id)) continue;
        const auto& d = DataGames::Get(id);
        int dem = Demand(id);
        double rate = Rate(d, abilities);
        owned.push_back({id, dem, rate, E > 0 ? LogGain(d, dem, rate) : ExpectedGain(id, rate)});
        if (owned.back().gain > bestGain) {
            best = id;
            bestGain = owned.back().gain;
        }
    }
    // A day away from streaming costs what today's best stream would bring, at most a stale
    // game's: early on, with nothing that streams well, study and shop days come cheap.
    if (E > 0) base = std::clamp(bestGain, 0.0, base);
    for (const auto& [id, dem, rate, gain] : owned) {
        const auto& d = DataGames::Get(id);
        if (dem <= 0) continue;
        if (rate >= kGood && gain > readyGain) {
            ready = id;
            readyGain = gain;
        }
        if (rate < kGood) {
            double value = reckon.DemandValue(id, d, dem, base);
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

    // Shop: the option most likely to find a game worth having. A found game's study days
    // come later, when a day is worth a stale stream, so they are reckoned at that. Asked
    // only when no stream is chosen first (most days stream): it reckons every game.
    struct ShopPick {
        int option = -1;
        double score = 0;
    };
    std::optional<ShopPick> shopPick;
    auto shop = [&]() -> const ShopPick& {
        if (shopPick) return *shopPick;
        ShopPick pick;
        for (int o = 0; o < 4; ++o) {
            if (!tactics.ShopAllowed(o)) continue;
            double sum = 0;
            int n = 0;
            for (const auto& [id, d] : DataGames::data()) {
                if (Owned(id) || !DataGames::FitsShop(o, d)) continue;
                sum += std::max(0.0, reckon.DemandValue(id, d, d.demand, stale));
                ++n;
            }
            if (n == 0) continue;
            // A trip takes the power of part of a stream, found or not.
            double score = ShopChance(o) * sum / n - base * P(73) / std::max(1.0, P(70));
            if (score > pick.score) pick = {o, score};
        }
        return *(shopPick = pick);
    };

    int firstStudy = 0;
    while (!tactics.StudyAllowed(firstStudy)) ++firstStudy;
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
    } else if (target >= 0 && (shop().option < 0 || targetValue >= shop().score)) {
        const auto& d = DataGames::Get(target);
        set(1, BestStudy(d, abilities, Rate(d, abilities), tactics, reckon.gains()).option);
    } else if (shop().option >= 0) {
        set(3, shop().option);
    } else if (best >= 0) {
        set(0, 0, best);
    } else {
        set(1, firstStudy);
    }
    if (plan.act == 1 && plan.option < 0) {
        if (best >= 0) set(0, 0, best);
        else set(1, firstStudy);
    }
    // Rest when the power does not cover the day's plan: playing outside also trains, so it
    // suits a day of study ahead; sleeping restores more, for the streams.
    if (power < cost(plan.act)) {
        bool play = tactics.holiday == Tactics::Holiday::Play;
        if (tactics.holiday == Tactics::Holiday::Best)
            play = plan.act == 1 || power + DataParam::Int(146) > 100;
        set(2, play ? 0 : 1);
    }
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
