/*
 * Draws the local advert client's state in the window and passes the player's presses back to it.
 * BuildAdOverlay makes one root that outlives scene changes, with a hidden card and a hidden
 * strip; after every frame the overlay asks the client what is showing and switches the parts to
 * match. The buttons change nothing here themselves: they tell the client, and the change is seen
 * at the next look. AboveBanner uses the same strip height to keep other objects clear.
 */
#include "ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "ads/AdMob.h"
#include "ads/LocalAdClient.h"
#include "platform/Animator.h"
#include "platform/Platform.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "presentation/ButtonManager.h"
#include "presentation/SceneKit.h"

namespace {

// The size of the canvas in its own units, against which screen pixels are scaled.
constexpr float kCanvasW = 360, kCanvasH = 640;

// The root already built, so that a second BuildAdOverlay returns it and makes no second overlay.
Ref<SceneObject> gOverlay;

// The banner strip: a press on it follows the banner's link.
class BannerPress : public BehaviourOf<BannerPress> {
public:
    bool TakesPointer() const override { return true; }
    void OnPointerClick() override {
        // Current() is null when a client other than the local one is in use.
        if (LocalAdClient* c = LocalAdClient::Current()) c->PlayerClickedBanner();
    }
};

}  // namespace

float AdOverlay::PixelsToUnits(float pixels) {
    // The canvas is letterboxed into the screen: the smaller of the two scales.
    float sx = Platform::screenWidth / kCanvasW, sy = Platform::screenHeight / kCanvasH;
    // On a 1080 by 1280 screen the scales are 3 and 2, so 2 pixels make a unit and 100 pixels are
    // 50 units. A screen of no size would divide by zero; the pixels are then returned as they
    // came.
    float perUnit = std::min(sx, sy);
    return perUnit > 0 ? pixels / perUnit : pixels;
}

float AdOverlay::BannerUnits() { return PixelsToUnits(static_cast<float>(AdMob::CalculateBannerHeight())); }

void AboveBanner::Place() {
    SceneObject* o = object();
    // Worked out anew every frame, so it follows a change of screen size or density. At 160 dpi on
    // a 360 by 640 screen the strip is 50 units, and with the default margin the object sits at
    // 62.
    float y = AdOverlay::BannerUnits() + margin;
    if (o->rect.anchoredPosition.y != y) o->rect.anchoredPosition.y = y;
}

void AdOverlay::OnAfterFrame() {
    LocalAdClient* c = LocalAdClient::Current();
    // Without a local client both this and the strip below are false, so everything is hidden.
    bool showing = c && c->showingInterstitial();
    Show(card, showing);
    if (showing) {
        float left = c->closeCountdown();
        Show(closeButton, left <= 0);
        Show(countdown, left > 0);
        // Rounded up, so 2.3 seconds reads 3 and the label does not reach 0 while it is visible.
        // The close button replaces it at zero.
        countdownText->SetText(std::to_string(static_cast<int>(std::ceil(left))));
    }
    bool strip = c && c->bannerVisible();
    if (strip) {
        bool top = c->bannerPosition() == AdClient::Position::Top;
        // Anchors and pivot share one edge, so the strip lies inside the screen against that edge;
        // the anchors span the full width, which is why sizeDelta adds none.
        banner->rect.anchorMin = {0, top ? 1.0f : 0.0f};
        banner->rect.anchorMax = {1, top ? 1.0f : 0.0f};
        banner->rect.pivot = {0.5f, top ? 1.0f : 0.0f};
        banner->rect.anchoredPosition = {0, 0};
        banner->rect.sizeDelta = {0, BannerUnits()};
    }
    Show(banner, strip);
}

SceneObject* BuildAdOverlay(World& world) {
    if (SceneObject* o = gOverlay.get()) return o;
    SceneObject* root = world.CreateRoot("AdOverlay");
    root->Stretch();
    world.KeepAlive(root);

    // The full-screen card of an interstitial.
    SceneObject* card = kit::Fill(root, "card");
    card->SetActive(false);
    kit::AddRect(card, kit::kCream);
    kit::TextStyle title;
    title.size = 34;
    title.bold = true;
    kit::Message(card, "title", kit::Top(0, -90, 320, 60), 261, title);
    SceneObject* art = kit::Node(card, "art", kit::At(0, 30, 280, 220));
    kit::AddRect(art, kit::kLight, 16)->raycastTarget = false;
    kit::TextStyle big;
    big.size = 28;
    big.color = kit::kWhite;
    big.bold = true;
    kit::Message(art, "caption", kit::At(0, 0, 260, 80), 261, big);
    // The client is looked up at the press and not captured: the overlay outlives scenes, and
    // AdClient::Set may have replaced the client since it was built.
    kit::Button(card, "link", kit::At(0, -150, 220, 52), 263, [] {
        if (LocalAdClient* c = LocalAdClient::Current()) c->PlayerFollowedLink();
    });
    ButtonManager* close = kit::Button(card, "close", kit::Top(112, -20, 112, 40), 262, [] {
        if (LocalAdClient* c = LocalAdClient::Current()) c->PlayerClosed();
    }, 16);
    close->backKey = true;
    // Hidden until OnAfterFrame finds the countdown at zero.
    close->object()->SetActive(false);
    kit::TextStyle small;
    small.size = 18;
    Label* count = kit::Text(card, "countdown", kit::Top(140, -20, 40, 40), "", small);

    // The banner strip.
    SceneObject* strip = root->AddChild("banner");
    strip->SetActive(false);
    kit::AddRect(strip, kit::kLight);
    strip->Add<BannerPress>();
    kit::TextStyle stripText;
    stripText.size = 16;
    stripText.color = kit::kInk;
    kit::Message(strip, "label", kit::At(0, 0, 200, 30), 261, stripText);

    auto* view = root->Add<AdOverlay>();
    // OnAfterFrame uses countdownText and banner without a null test, so all of these must be
    // filled in here.
    view->card = card;
    view->closeButton = close->object();
    view->countdown = count->object();
    view->countdownText = count;
    view->banner = strip;
    gOverlay = root;
    return root;
}
