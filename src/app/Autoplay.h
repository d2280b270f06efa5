#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/Planner.h"
#include "platform/Geometry.h"
#include "platform/Input.h"

class SceneObject;

// A bot that plays whole runs through the real scenes, as a person does: it
// taps the centres of the scene's own buttons through Input (down in one
// frame, up in the next, so the event dispatcher delivers the click), answers
// every "tap anywhere" wait with a press and scrolls the game list with the
// wheel. It reads the game's state to decide, never to act.
//
// Stepped once per frame, after the backend has polled its events and before
// World::Frame, like ScriptInput.
//
//   random  taps any visible, tappable button (links that leave the game aside)
//   steady  rests when its power runs short, studies toward the requirements
//           of its best games, streams the game with the best odds and demand,
//           and shops when its library runs thin
//
// The steady bot's day is chosen by the planner (Planner.h), under rules a tuner can
// bend: "steady:holiday=play,noshop=3".
//
// A run goes from the boot logo (or the title) to the end of a career: the
// final status screen and its back button, and after the final clear the
// review panel's "back to title". Then the next run starts at the title with
// a new game, until `runs` are played.
class Autoplay {
public:
    enum class Strategy { Random, Steady };
    // "random", "steady" or "steady:KEY=VALUE,…" (see Tactics); false with the reason otherwise.
    static bool ParseStrategy(std::string_view text, Strategy& strategy, Tactics& tactics, std::string& error);

    struct Settings {
        Strategy strategy = Strategy::Steady;
        Tactics tactics;
        // How the strategy was asked for, for the run lines and summaries (empty: its plain name).
        std::string name;
        int runs = 1;
        // Appends one JSON line per finished run (see RunRecord::ToJson).
        std::string summaryFile;
        // Game seconds with nothing to tap or press before the bot gives up.
        double stallSeconds = 60;
        // On the first run, continue a saved career when the title offers one.
        bool continueSaved = true;
    };

    // The actions a day can be spent on, as counted in a run's record.
    enum Action { Stream, Study, Play, Sleep, Shop, kActions };
    static const char* ActionName(int a);

    struct RunRecord {
        int run = 0;             // 1-based, within this process
        uint64_t seed = 0;
        bool clear = false;      // the final goal was met
        int goal = 0;            // the 1-based goal the run ended at
        int goals = 0;           // goals in the chain
        int day = 0;             // the number of the last day played
        int64_t total = 0;       // subscribers at the end
        int startDay = 0;        // completed days when the run's first day began (a continued career)
        int actions[kActions] = {};
        int studies[6] = {};     // study days by kind
        int shops[4] = {};       // shopping trips by place
        // Each stream on a channel that had subscribers: the demand stars it had, and the
        // change in thousandths of the total before it.
        std::vector<std::pair<int, int>> streams;
        std::vector<int64_t> daily;  // subscribers at the end of day 1, 2, …
        int errors = 0;          // error lines logged during the run
        std::string ToJson(const std::string& strategy) const;
    };

    explicit Autoplay(Settings settings);

    // Fills Input for this frame. False once the bot has stalled.
    bool Step(float frameTime);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    const std::vector<RunRecord>& records() const { return records_; }
    // Taps and presses made so far.
    int inputs() const { return inputs_; }
    // What the bot believes is on screen ("action menu", "day banner", …).
    const std::string& screen() const { return screen_; }

    // Called at the end of every day of a run with that day's number, after the
    // bot has checked the state (tests add their own checks here).
    std::function<void(int day)> onDayEnd;

private:
    struct Intent {
        enum Kind { Wait, Press, Tap, Wheel } kind = Wait;
        SceneObject* target = nullptr;
        float wheel = 0;
    };
    void Observe();
    void BeginRun();
    void DayEnded(int day);
    void EndRun();
    void CheckState(int day);
    Intent Decide();
    Intent DecideBoot();
    Intent DecideTitle();
    Intent DecideGame();
    Intent Choose(const std::string& screen, SceneObject* steadyPick);
    Intent TapIf(SceneObject* o);
    Intent StreamList();
    bool WantsQuickDays() const;
    // A wait that a tap ends with quick days on: pressed through, else waited out.
    Intent Animation(const std::string& screen);
    void Act(const Intent& in);
    std::string Name() const;

    Settings settings_;
    std::mt19937_64 rng_;
    Plan plan_;

    // Input in flight: the tap under way, and frames to let pass.
    Finger finger_;
    int cooldown_ = 0;
    int inputs_ = 0;

    // Run bookkeeping.
    bool inRun_ = false;
    bool endSeen_ = false;
    int lastDay_ = 0;
    int errorsAtStart_ = 0;
    RunRecord current_;
    std::vector<RunRecord> records_;
    bool finished_ = false;
    bool failed_ = false;
    std::string failure_;

    // Stall watch.
    std::string screen_;
    // Where the bot stood when its idle time began: the screen, the scene and the day.
    std::string idleScreen_, idleScene_;
    int64_t idleDay_ = std::numeric_limits<int64_t>::min();
    std::string lastScene_;
    double idle_ = 0;
    int actsSinceProgress_ = 0;
};
