#pragma once
#include "platform/SceneObject.h"
#include "platform/Ui.h"

class World;

// How the local adverts look in the window: a full-screen card for an
// interstitial (title, a close button after a short countdown, a "Learn more"
// link) and a strip for the banner. A root object kept alive across scenes,
// built once; it follows the local client's state every frame and takes no
// presses while nothing is shown.
SceneObject* BuildAdOverlay(World& world);

class AdOverlay : public BehaviourOf<AdOverlay> {
public:
    Ref<SceneObject> card;
    Ref<SceneObject> closeButton;
    Ref<SceneObject> countdown;
    Ref<Label> countdownText;
    Ref<SceneObject> banner;

    // The banner strip's height in canvas units for a height in screen pixels.
    static float PixelsToUnits(float pixels);
    // The height in canvas units of the banner strip on this screen.
    static float BannerUnits();

    void RemapRefs(const RefMap& m) override {
        m(card);
        m(closeButton);
        m(countdown);
        m(countdownText);
        m(banner);
    }

protected:
    void OnAfterFrame() override;
};

// Keeps a bottom-anchored object clear of the banner strip: its bottom edge sits `margin`
// units above the strip's height on this screen, so the banner never hides it.
class AboveBanner : public BehaviourOf<AboveBanner> {
public:
    float margin = 12;

protected:
    void OnEnable() override { Place(); }
    void OnAfterFrame() override { Place(); }

private:
    void Place();
};
