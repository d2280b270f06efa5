#include "ads/AdMob.h"
#include "ads/AdOverlay.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/BootStrap.h"
#include "presentation/SceneKit.h"
#include "presentation/Scenes.h"
#include "presentation/SoundManager.h"

using namespace kit;

void BuildBootScene(World& world) {
    // The one sound player of the process; it keeps itself alive across scenes.
    world.CreateRoot("SoundManager")->Add<SoundManager>();
    world.CreateRoot("AdMob")->Add<AdMob>();
    BuildAdOverlay(world);  // kept alive; built once per process

    SceneObject* canvas = Canvas(world);
    AddRect(Fill(canvas, "Background"), kCream)->raycastTarget = false;
    SceneObject* logo = Sprite(canvas, "Logo", "logo/logo", At(0, 20, 240, 120));
    SceneObject* black = Fill(canvas, "Black");
    Image* blackImg = AddRect(black, {0, 0, 0, 1});
    blackImg->raycastTarget = false;

    auto* boot = world.CreateRoot("BootStrap")->Add<BootStrap>();
    boot->logo = logo->Get<Image>();
    boot->black = blackImg;
}
