/*
 * Builds the objects of the title scene and hands them to the TitleManager that runs them. The
 * manager is created early because the button handlers capture its pointer, while its references
 * are filled in last, once their targets exist. The start button, the notice and the continue
 * panel are built inactive, and the manager shows each when its turn comes.
 */
#include "ads/AdMob.h"
#include "data/DataMes.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/ButtonManager.h"
#include "presentation/CircleEffect.h"
#include "presentation/PresentationBuilders.h"
#include "presentation/SceneKit.h"
#include "presentation/Scenes.h"
#include "presentation/TVManager.h"
#include "presentation/TitleManager.h"

using namespace kit;

void BuildTitleScene(World& world) {
    world.CreateRoot("AdMob")->Add<AdMob>();
    SceneObject* canvas = Canvas(world);
    auto* title = world.CreateRoot("TitleManager")->Add<TitleManager>();

    // The backdrop fills the canvas, so it is kept from taking taps.
    AddImage(Fill(canvas, "Background"), "bg/title")->raycastTarget = false;

    TVManager* tv = BuildTV(canvas);

    // Start: below the set, where the text box opens once it is pressed.
    ButtonManager* start = Button(canvas, "Start", At(0, -175, 220, 60), 238, [title] { title->ButtonStart(); }, 22);
    // TitleStart shows the button after the set has slid in.
    start->object()->SetActive(false);

    TextStyle small;
    small.size = 12;
    small.align = HAlign::Right;
    Message(canvas, "Version", Box{{-8, 6}, {160, 18}, {1, 0}, {1, 0}}, 253, small);

    // The notice picture; its two lines sit in the card's blank lower half.
    SceneObject* notice = Sprite(canvas, "Notice", "logo/notice", At(0, 30, 330, 220));
    TextStyle head;
    head.size = 17;
    head.bold = true;
    Message(notice, "Line1", At(0, -22, 300, 26), 257, head);
    TextStyle body;
    body.size = 15;
    Message(notice, "Line2", At(0, -66, 300, 52), 258, body);
    // TitleStart switches the notice on under the black cover and off again when the cover has
    // closed.
    notice->SetActive(false);

    // Continue or start anew: a panel over a dimmed, tap-blocking screen.
    SceneObject* cont = Fill(canvas, "Continue");
    AddRect(cont, {0, 0, 0, 0.55f});
    SceneObject* panel = Panel(cont, "Panel", At(0, 0, 320, 240));
    TextStyle q;
    q.size = 18;
    q.bold = true;
    Message(panel, "Question", At(0, 62, 280, 80), 235, q);
    Button(panel, "Continue", At(0, -18, 240, 52), 236, [title] { title->ButtonContinue(); }, 20);
    Button(panel, "First", At(0, -82, 240, 52), 237, [title] { title->ButtonFirst(); }, 20);
    // Opened by ButtonStart when a saved run exists; both answers close it.
    cont->SetActive(false);

    SceneObject* black = Fill(canvas, "Black");
    Image* blackImg = AddRect(black, {0, 0, 0, 1});
    // The cover is faded to zero alpha but stays active over the whole screen, so as a raycast
    // target it could swallow the taps meant for the buttons.
    blackImg->raycastTarget = false;

    CircleEffect* effect = BuildCircleEffect(canvas);
    BuildTapEffect(canvas);

    // The picture chosen by language sits on the same object that StartTV keeps bobbing.
    title->title = tv->title->Get<Image>();
    title->black = blackImg;
    title->message = notice->Get<Image>();
    title->tv = tv;
    title->ceffect = effect;
    title->continueObj = cont;
    // The manager needs the button's whole object, since it shows and hides it with SetActive.
    title->startObj = start->object();
}
