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
    // Positions on whole units over the field; a few more draws for one that `avoid` would hide.
    int w = static_cast<int>(object()->rect.sizeDelta.x), h = static_cast<int>(object()->rect.sizeDelta.y);
    Vec2 at{};
    for (int tries = 0; tries < 8; ++tries) {
        at = {static_cast<float>(Random::Effects().Range(-w / 2, w - w / 2)),
              static_cast<float>(Random::Effects().Range(-h / 2, h - h / 2))};
        if (!Hidden(at)) break;
    }
    copy->rect.anchoredPosition = at;
    World::main().Destroy(copy, 1.5f);
    stars.emplace_back(copy);
    if (isRandom)
        if (Animator* a = copy->Get<Animator>()) a->Play("Star", 0, Random::Effects().Range(0.0f, 1.0f));
}

bool StarsManager::Hidden(Vec2 at) const {
    const SceneObject* a = avoid.get();
    if (!a || !a->activeInHierarchy()) return false;
    // Both sit centred in the same parent: the star's place in the field, moved to the parent's frame.
    Vec2 p = at + object()->rect.anchoredPosition - a->rect.anchoredPosition;
    Vec2 half = a->rect.sizeDelta * 0.5f;
    return p.x > -half.x && p.x < half.x && p.y > -half.y && p.y < half.y;
}
