#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The steady bot's rules that a tuner can bend, one at a time, to see what a
// choice is worth: "holiday=play,shop=2,odds=80" and so on.
struct Tactics {
    enum class Holiday { Best, Play, Sleep };
    Holiday holiday = Holiday::Best;  // best: sleep unless sleep would overflow the power
    int shop = -1;                    // only this shop place (-1: any)
    std::array<bool, 4> noShop{};     // shop places never visited
    int study = -1;                   // only this study kind (-1: any)
    std::array<bool, 6> noStudy{};    // study kinds never taken
    int odds = 90;                    // the least success chance, in percent, worth a fresh game's demand
    bool quickDays = true;            // turn quick days on in the settings and tap through the waits

    bool ShopAllowed(int place) const { return (shop < 0 || shop == place) && !noShop[static_cast<size_t>(place)]; }
    bool StudyAllowed(int kind) const { return (study < 0 || study == kind) && !noStudy[static_cast<size_t>(kind)]; }

    // "KEY=VALUE,KEY=VALUE"; nullopt (with the reason) when a key or value is unknown.
    static std::optional<Tactics> Parse(std::string_view text, std::string& error);
};

// What the steady bot spends a day on.
struct Plan {
    int act = -1;     // MainManager::actType
    int option = 0;   // study, holiday or shop option
    int game = -1;    // the game to stream
    int day = -1;     // the day this plan is for
};

// The steady player's choice of the day, from the saved state and what it knows
// of the rules (the game's own formulas, with expected values for the draws).
Plan PlanDay(const Tactics& tactics);
