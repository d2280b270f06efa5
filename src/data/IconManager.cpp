#include "platform/Ui.h"  // before the headers whose views need Label complete
#include "data/IconManager.h"

#include "data/DataMes.h"
#include "data/NumText.h"
#include "platform/Animator.h"

namespace {
struct Ability {
    const char* state;
    int message;
};
// CHA, ACT, OBS, TEC, RES, INT: icon state of "ability_icon" and name message.
constexpr Ability kAbilities[] = {
    {"Mic", 50}, {"Dumbbell", 51}, {"Loope", 52}, {"Lamp", 53}, {"Helix", 54}, {"Book", 49},
};
bool Known(int type) { return type >= 0 && type < 6; }
}  // namespace

const char* IconManager::IconState(int type) { return Known(type) ? kAbilities[type].state : nullptr; }
int IconManager::NameMessage(int type) { return Known(type) ? kAbilities[type].message : -1; }

void IconManager::SetVar(int type, int var) {
    if (Known(type)) {
        icon->Play(IconState(type));
        text->textID = NameMessage(type);
    }
    text->SetText();
    NumText::TextVar(&*varText, var);
}
