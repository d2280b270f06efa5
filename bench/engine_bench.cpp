// The cost of one headless frame: an empty scene, a busy one, and the real game
// at the day change and with the game list open (played there by the steady bot).
#include <benchmark/benchmark.h>

#include "data/CsvReader.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/DataParam.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "app/Autoplay.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "presentation/GameEntry.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>

namespace {
class Spin : public BehaviourOf<Spin> {
protected:
    void OnFrame() override { object()->rect.localScale.x += 0.0001f; }
};

class Waiter : public BehaviourOf<Waiter> {
protected:
    void OnStart() override {
        StartSequence([]() -> Seq {
            while (true) co_await WaitSeconds{0.25};
        }());
    }
};

void Frame() {
    Input::BeginFrame();
    World::main().Frame(1.0f / 60);
}

void EmptyScene(benchmark::State& state) {
    InstallEngine();
    ResetEngine();
    World::main().RegisterScene("Empty", [](World& w) { w.CreateRoot("Canvas"); });
    World::main().LoadSceneNow("Empty");
    for (auto _ : state) Frame();
    ResetEngine();
}
BENCHMARK(EmptyScene);

// 300 scene objects (a third with a behaviour of their own), 50 running tweens
// and 20 waiting sequences.
void BusyScene(benchmark::State& state) {
    InstallEngine();
    ResetEngine();
    World::main().RegisterScene("Busy", [](World& w) {
        SceneObject* canvas = w.CreateRoot("Canvas");
        w.CreateRoot("EventSystem")->Add<EventSystem>();
        for (int p = 0; p < 30; ++p) {
            SceneObject* panel = canvas->AddChild("Panel" + std::to_string(p));
            panel->Add<Image>();
            for (int c = 0; c < 9; ++c) {
                SceneObject* o = panel->AddChild("Item" + std::to_string(c));
                if (c % 3 == 0) o->Add<Spin>();
                if (c == 1) o->Add<Label>()->SetText("text");
            }
        }
        for (int i = 0; i < 20; ++i) canvas->AddChild("Waiter" + std::to_string(i))->Add<Waiter>();
    });
    World::main().LoadSceneNow("Busy");
    SceneObject* canvas = World::main().Find("Canvas");
    for (int i = 0; i < 50; ++i)
        Tweens::AnchorPos(canvas->children()[i % 30].get(), {10, 0, 0}, 1)
            .SetRelative()
            .SetLoops(-1, LoopType::Yoyo);
    Frame();
    for (auto _ : state) Frame();
    state.counters["sequences"] = static_cast<double>(World::main().runningSequences());
    state.counters["tweens"] = static_cast<double>(Tweens::count());
    ResetEngine();
}
BENCHMARK(BusyScene);
// Loading the four tables from content/CSV, as the first use of each does.
void LoadTables(benchmark::State& state) {
    for (auto _ : state) {
        DataParam::ResetForTests();
        DataMes::ResetForTests();
        DataGames::ResetForTests();
        DataParam::Init();
        DataMes::Init();
        DataGames::Init();
        CsvRows staff = CsvReader::LoadTable("CSV/staff");
        benchmark::DoNotOptimize(staff);
    }
    state.counters["messages"] = static_cast<double>(DataMes::data().size());
    state.counters["games"] = static_cast<double>(DataGames::data().size());
}
BENCHMARK(LoadTables)->Unit(benchmark::kMicrosecond);

// The real game, headless, with the steady bot at the window's frame time:
// each iteration boots a career, plays (untimed) until `from` holds, then
// times the frames until `until` holds. Per frame, on scenes as they are.
void RealGame(benchmark::State& state, const std::function<bool()>& from, const std::function<bool()>& until) {
    std::string dir = (std::filesystem::temp_directory_path() / ("engine_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    KeyValueStore::main().Open(dir + "/save.db");
    Log::SetQuiet(true);
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        InstallEngine();
        ResetProcessState();
        Random::Seed(1);
        Platform::SetDeviceLanguage(22);
        RegisterGameScenes(false);
        World::main().LoadSceneNow("Boot");
        Autoplay bot({});
        auto step = [&] {
            Input::BeginFrame();
            bot.Step(1.0f / 60);
            World::main().Frame(1.0f / 60);
        };
        for (int i = 0; i < 60 * 60 * 10 && !from(); ++i) step();
        state.ResumeTiming();
        for (int i = 0; i < 60 * 60 && !until(); ++i, ++frames) step();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["per_frame_us"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ResetProcessState();
    KeyValueStore::main().Close();
    std::filesystem::remove_all(dir);
    Log::SetQuiet(false);
}

bool Active(const char* path) {
    SceneObject* o = World::main().Find(path);
    return o && o->activeInHierarchy();
}

// From the end of the first day ("next day") to the next day's menu: the wipe, the new day's panels.
void GameDayChange(benchmark::State& state) {
    bool changing = false;
    int sink = Log::AddSink([&](Log::Level, std::string_view line) {
        if (line == "次の日") changing = true;
    });
    RealGame(state, [&] { return changing; }, [&] {
        bool menu = changing && Active("Canvas/ActMainSelect");
        if (menu) changing = false;
        return menu;
    });
    Log::RemoveSink(sink);
}
BENCHMARK(GameDayChange)->Iterations(5)->Unit(benchmark::kMillisecond);

// The game list open: two seconds of it.
void GameList(benchmark::State& state) {
    int shown = 0;
    RealGame(state, [] { return Active("Canvas/ActStream"); }, [&] {
        if (++shown <= 120) return false;
        shown = 0;
        return true;
    });
}
BENCHMARK(GameList)->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
