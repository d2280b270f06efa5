// The cost of one headless frame: an empty scene, and a busy one.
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
}  // namespace

BENCHMARK_MAIN();
