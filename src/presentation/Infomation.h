#pragma once
#include "platform/SceneObject.h"

// The two link buttons of the information panel: the developer's page on the
// store and the privacy policy. Addresses other than http and https are refused
// by the platform and logged.
class Infomation : public BehaviourOf<Infomation> {
public:
    void ButtonStore();
    void ButtonPrivacyPolicy();
    // Also the store button of the main scene.
    static void GoStore();
};
