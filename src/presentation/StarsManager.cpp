#include "presentation/StarsManager.h"

#include "platform/Animator.h"
#include "platform/Random.h"
#include "platform/World.h"

void StarsManager::OnEnable() {
    for (auto& s : stars)
        if (SceneObject* o = s.get()) World::main().Destroy(o);
    stars.clear();
    StartSequence(StarMain());
}

Seq StarsManager::StarMain() {
    for (int i = 0; i < 5; ++i) CreateStar(true);
    while (true) {
        CreateStar(false);
        co_await WaitSeconds{Random::Effects().Range(0.3f, 1.0f)};
    }
}

void StarsManager::CreateStar(bool isRandom) {
    SceneObject* tmpl = &*star;
    SceneObject* copy = World::main().Instantiate(tmpl, tmpl->parent());
    copy->SetActive(true);
    int x = Random::Effects().Range(-160, 160);
    int y = Random::Effects().Range(-90, 90);
    copy->rect.anchoredPosition = {static_cast<float>(x), static_cast<float>(y)};
    World::main().Destroy(copy, 1.5f);
    stars.emplace_back(copy);
    if (isRandom)
        if (Animator* a = copy->Get<Animator>()) a->Play("Star", 0, Random::Effects().Range(0.0f, 1.0f));
}
