/*
 * Plays the part of an advert service inside the process, with no network. A load sets a timer
 * according to the mode, Tick runs it down and marks the advert loaded or failed, and a show makes
 * it the single current one until its countdown and close. Events are mostly posted and raised
 * when Tick drains the queue at its end, so handlers run outside its loops. The client holds its
 * adverts weakly, apart from the shared rewarded video, and they point back at it until its
 * destructor clears the pointer.
 */
#include "ads/LocalAdClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/Log.h"

// ---- The client in use

namespace {
// Held in a function so that it is constructed on first use, whatever the order in which other
// files' statics are set up.
std::unique_ptr<AdClient>& current() {
    static std::unique_ptr<AdClient> c;
    return c;
}
// The client in use as the local one, or null: asked every frame, so found once per client.
LocalAdClient* gLocal = nullptr;
}  // namespace

// With no client set, the first call makes a local one. gLocal is taken before the move, which
// leaves `local` empty.
AdClient& AdClient::main() {
    auto& c = current();
    if (!c) {
        auto local = std::make_unique<LocalAdClient>();
        gLocal = local.get();
        c = std::move(local);
    }
    return *c;
}

void AdClient::Set(std::unique_ptr<AdClient> client) {
    // The cast comes before the move, after which `client` is empty. Another kind of client gives
    // null, and so does a null one, in which case the next main() makes a fresh local client.
    gLocal = dynamic_cast<LocalAdClient*>(client.get());
    current() = std::move(client);
}

LocalAdClient* LocalAdClient::Current() {
    // Makes sure a client exists, so null here means that Set installed one of another kind.
    AdClient::main();
    return gLocal;
}

// ---- The local advert objects

// Anything that loads: its state and its load timer.
namespace {
class LocalBanner;
}

struct LocalAdClient::Loader : std::enable_shared_from_this<LocalAdClient::Loader> {
    // The usual path runs left to right. A failed load goes back to Idle, Discard returns to Idle
    // from any state, and a new load starts again at Loading.
    enum class State { Idle, Loading, Loaded, Showing, Closed };
    LocalAdClient* client = nullptr;  // null once the client is gone
    std::string unitId;
    State state = State::Idle;
    // Seconds until the load ends; meaningful while Loading.
    float left = 0;
    bool willFail = false;
    std::string error;

    virtual ~Loader() = default;
    // The banner this is, or null (asked of every loader every frame).
    virtual LocalBanner* AsBanner() { return nullptr; }
    virtual void RaiseFailed(const std::string& message) = 0;
    virtual void RaiseLeaving(const EventArgs&) {}
    void Load() {
        // Once the client is gone a load does nothing, and the state stays as it was.
        if (client) client->StartLoad(*this);
    }
    void Discard() {
        // Forget must see the advert before it turns Idle. A load in progress is cancelled by the
        // state alone, since Tick passes over anything not Loading.
        if (state == State::Showing && client) client->Forget(this);
        state = State::Idle;
    }
};

// A full-screen advert: the interstitial or the rewarded video.
struct LocalAdClient::FullScreen : LocalAdClient::Loader {
    bool rewarded = false;
    virtual void RaiseClosed(const EventArgs& args) = 0;
    virtual void RaiseStarted() {}
    virtual void RaiseRewarded(const Reward&) {}
    void ShowIt() {
        if (!client) return;
        if (state != State::Loaded) {
            Log::Write("ads: show of an advert that is not loaded (" + unitId + ")");
            return;
        }
        // shared_from_this needs an owner, so these objects must be created with make_shared, as
        // the creating methods do.
        client->BeginShowing(std::static_pointer_cast<FullScreen>(shared_from_this()));
    }
};

namespace {

// Joins the advert interface to the loader: calls from the game go down to Load, ShowIt and
// Discard, and the Raise methods carry the client's events up to the subscribers.
class LocalInterstitial final : public AdClient::Interstitial, public LocalAdClient::FullScreen {
public:
    void LoadAd(const AdClient::Request&) override { Load(); }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override { ShowIt(); }
    void Destroy() override { Discard(); }

    void RaiseFailed(const std::string& message) override { onFailedToLoad.Raise(message); }
    void RaiseLeaving(const AdClient::EventArgs& args) override { onLeavingApplication.Raise(args); }
    void RaiseClosed(const AdClient::EventArgs& args) override { onClosed.Raise(args); }
};

class LocalRewarded final : public AdClient::Rewarded, public LocalAdClient::FullScreen {
public:
    void LoadAd(const AdClient::Request&, const std::string& id) override {
        // The one object serves all holders, so the unit id comes with the load and the latest one
        // stands.
        unitId = id;
        Load();
    }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override { ShowIt(); }

    void RaiseFailed(const std::string& message) override { onFailedToLoad.Raise(message); }
    void RaiseLeaving(const AdClient::EventArgs& args) override { onLeavingApplication.Raise(args); }
    void RaiseClosed(const AdClient::EventArgs& args) override { onClosed.Raise(args); }
    void RaiseStarted() override { onStarted.Raise(); }
    void RaiseRewarded(const AdClient::Reward& r) override { onRewarded.Raise(r); }
};

class LocalBanner final : public AdClient::Banner, public LocalAdClient::Loader {
public:
    AdClient::Position position = AdClient::Position::Bottom;
    bool shown = false;

    LocalBanner* AsBanner() override { return this; }

    void LoadAd(const AdClient::Request&) override { Load(); }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void Destroy() override {
        shown = false;
        Discard();
    }
    // Being shown and being loaded are independent: a banner told to show while loading appears by
    // itself once the load ends.
    bool visible() const { return client && shown && state == State::Loaded; }

    void RaiseFailed(const std::string& message) override { onFailedToLoad.Raise(message); }
    void RaiseLeaving(const AdClient::EventArgs& args) override { onLeavingApplication.Raise(args); }
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// ---- Settings

std::optional<LocalAdClient::Mode> LocalAdClient::ParseMode(std::string_view text) {
    // Case does not matter but blanks do: "SLOW" is accepted, "slow " gives nullopt.
    std::string t = Lower(text);
    if (t == "normal") return Mode::Normal;
    if (t == "fail") return Mode::Fail;
    if (t == "slow") return Mode::Slow;
    if (t == "never") return Mode::Never;
    if (t == "off") return Mode::Off;
    return std::nullopt;
}

const char* LocalAdClient::ModeName(Mode mode) {
    switch (mode) {
        case Mode::Normal: return "normal";
        case Mode::Fail: return "fail";
        case Mode::Slow: return "slow";
        case Mode::Never: return "never";
        case Mode::Off: return "off";
    }
    return "normal";
}

LocalAdClient::Mode LocalAdClient::ModeFromEnvironment() {
    const char* env = std::getenv("STREAMER_ADS");
    // Unset and empty both mean normal and pass silently; an unknown word means normal too, with a
    // warning.
    if (!env || !*env) return Mode::Normal;
    if (auto m = ParseMode(env)) return *m;
    Log::Warning(std::string("STREAMER_ADS=") + env +
                 " is not one of normal, fail, slow, never, off; adverts load normally");
    return Mode::Normal;
}

LocalAdClient::LocalAdClient() {
    settings_.mode = ModeFromEnvironment();
}

// Settings given by the caller are used as they are; the environment is not read.
LocalAdClient::LocalAdClient(Settings settings) : settings_(settings) {}

LocalAdClient::~LocalAdClient() {
    // Advert objects may outlive their client; from now on they do nothing.
    for (auto& w : loaders_)
        if (auto l = w.lock()) l->client = nullptr;
}

// ---- Creating adverts

void LocalAdClient::Initialize(const std::string& appId) {
    appId_ = appId;
    initialised_ = true;
    if (settings_.mode == Mode::Off)
        Log::Write("ads: adverts are off (STREAMER_ADS=off): every load fails");
    else
        Log::Write(std::string("ads: local adverts (") + ModeName(settings_.mode) + "), application " + appId);
}

std::shared_ptr<AdClient::Interstitial> LocalAdClient::CreateInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<LocalInterstitial>();
    ad->client = this;
    ad->unitId = unitId;
    // Kept weakly: the caller owns the advert, and Tick drops the entry after its last holder lets
    // go.
    loaders_.push_back(ad);
    return ad;
}

// The size is ignored, as the overlay works out the strip's height from the screen.
std::shared_ptr<AdClient::Banner> LocalAdClient::CreateBanner(const std::string& unitId, BannerSize,
                                                              Position position) {
    auto ad = std::make_shared<LocalBanner>();
    ad->client = this;
    ad->unitId = unitId;
    ad->position = position;
    loaders_.push_back(ad);
    return ad;
}

std::shared_ptr<AdClient::Rewarded> LocalAdClient::RewardedVideo() {
    // One object for the life of the client, held strongly, so holders can come and go. It has no
    // unit id until the first LoadAd.
    if (!rewarded_) {
        auto ad = std::make_shared<LocalRewarded>();
        ad->client = this;
        ad->rewarded = true;
        loaders_.push_back(ad);
        rewarded_ = ad;
    }
    return rewarded_;
}

// ---- Loading

void LocalAdClient::StartLoad(Loader& l) {
    ++loadsStarted_;
    // Loading an advert that was already loaded starts over, and IsLoaded is false until the new
    // timer ends.
    l.state = Loader::State::Loading;
    l.willFail = false;
    l.error.clear();
    switch (settings_.mode) {
        case Mode::Normal:
            l.left = settings_.loadSeconds;
            break;
        case Mode::Fail:
            l.left = settings_.loadSeconds;
            l.willFail = true;
            l.error = "no advert to show (STREAMER_ADS=fail)";
            break;
        case Mode::Slow:
            l.left = settings_.slowLoadSeconds;
            break;
        case Mode::Never:
            // Infinity less any frame time is still infinity, so Tick never finishes this load and
            // no event comes.
            l.left = std::numeric_limits<float>::infinity();
            break;
        case Mode::Off:
            // Fails in the next Tick rather than here, which gives the caller time to subscribe
            // after LoadAd.
            l.left = 0;
            l.willFail = true;
            l.error = "adverts are off (STREAMER_ADS=off)";
            break;
    }
}

// ---- Showing

bool LocalAdClient::BeginShowing(const std::shared_ptr<FullScreen>& ad) {
    // One full-screen advert at a time. The refused one stays Loaded and can be shown later.
    if (auto other = showing_.lock(); other && other != ad) {
        Log::Write("ads: another advert is showing; " + ad->unitId + " waits");
        return false;
    }
    // A weak reference: if the holder drops the advert during its showing, the showing ends with
    // it and no close event follows.
    showing_ = ad;
    ad->state = Loader::State::Showing;
    countdown_ = settings_.closeSeconds;
    rewardDue_ = ad->rewarded;
    // Posted events capture this and not the shared_ptr, so a waiting event does not keep an
    // advert alive; if it has gone by then, the event is dropped.
    std::weak_ptr<FullScreen> w = ad;
    if (settings_.closeOnShow) {
        // The whole showing inside Show: the events arrive before Show returns.
        ad->RaiseStarted();
        EndShowing(ad.get(), "closed at once");
        return true;
    }
    if (ad->rewarded)
        Post([w] {
            if (auto a = w.lock()) a->RaiseStarted();
        });
    return true;
}

void LocalAdClient::EndShowing(const FullScreen* ad, const std::string& why) {
    auto cur = showing_.lock();
    // A call for an advert that is no longer the current one does nothing, so a showing closes
    // once.
    if (!cur || cur.get() != ad) return;
    showing_.reset();
    countdown_ = 0;
    rewardDue_ = false;
    // Everything is reset before the event goes out, so a close handler may destroy, reload or
    // show an advert. With the state at Closed, its Destroy does not reach Forget.
    cur->state = Loader::State::Closed;
    AdClient::EventArgs args{why};
    if (settings_.closeOnShow) {
        cur->RaiseClosed(args);
        return;
    }
    std::weak_ptr<FullScreen> w = cur;
    Post([w, args] {
        if (auto a = w.lock()) a->RaiseClosed(args);
    });
}

void LocalAdClient::Forget(const Loader* ad) {
    // Discarded while showing: the card goes, no event.
    auto cur = showing_.lock();
    // The cast makes both sides pointers to the same base, so that they can be compared.
    if (!cur || static_cast<const Loader*>(cur.get()) != ad) return;
    showing_.reset();
    countdown_ = 0;
    rewardDue_ = false;
}

// True for a rewarded video as well, since showing_ holds either kind.
bool LocalAdClient::showingInterstitial() const { return !showing_.expired(); }

// countdown_ goes on below zero while the card waits for the player, hence the clamp.
float LocalAdClient::closeCountdown() const { return showing_.expired() ? 0 : std::max(0.0f, countdown_); }

bool LocalAdClient::bannerVisible() const {
    for (auto& w : loaders_)
        if (auto l = w.lock())
            if (auto* b = l->AsBanner(); b && b->visible()) return true;
    return false;
}

bool LocalAdClient::bannerShown() const {
    // Unlike bannerVisible, this counts a banner that was told to show but has not loaded yet.
    for (auto& w : loaders_)
        if (auto l = w.lock())
            if (auto* b = l->AsBanner(); b && b->shown) return true;
    return false;
}

AdClient::Position LocalAdClient::bannerPosition() const {
    const LocalBanner* first = nullptr;
    for (auto& w : loaders_)
        if (auto l = w.lock())
            if (auto* b = l->AsBanner()) {
                // A visible banner decides; failing that the first one created, and Bottom when
                // there is none.
                if (b->visible()) return b->position;
                if (!first) first = b;
            }
    return first ? first->position : Position::Bottom;
}

void LocalAdClient::PlayerClosed() {
    // The countdown is not checked here: the overlay keeps the close button hidden until it
    // reaches zero.
    if (auto cur = showing_.lock()) EndShowing(cur.get(), "closed by the player");
}

void LocalAdClient::PlayerFollowedLink() {
    std::weak_ptr<FullScreen> w = showing_;
    if (w.expired()) return;
    Post([w] {
        // The advert stays on show. For an interstitial this event sets isLook, which lengthens
        // the cooldown at the close that follows.
        if (auto a = w.lock()) a->RaiseLeaving({"the player opened the advert's link"});
    });
}

void LocalAdClient::PlayerClickedBanner() {
    for (auto& wl : loaders_)
        if (auto l = wl.lock())
            if (auto* b = l->AsBanner(); b && b->visible()) {
                // The first visible banner takes the press and the search stops there.
                std::weak_ptr<Loader> w = l;
                Post([w] {
                    if (auto a = w.lock()) a->RaiseLeaving({"the player opened the banner's link"});
                });
                return;
            }
}

// ---- The tick

void LocalAdClient::Tick(float realDt) {
    // Adverts whose holders are gone leave the list here, so it does not grow as adverts are
    // replaced.
    std::erase_if(loaders_, [](const std::weak_ptr<Loader>& w) { return w.expired(); });
    // Copy (a load that ends may lead to new advert objects), only while one loads:
    // this runs every frame.
    auto loading = [](const std::weak_ptr<Loader>& w) {
        auto l = w.lock();
        return l && l->state == Loader::State::Loading;
    };
    auto loaders = std::any_of(loaders_.begin(), loaders_.end(), loading) ? loaders_ : decltype(loaders_){};
    for (auto& w : loaders) {
        auto l = w.lock();
        // The copy holds every loader, not just those loading, so each is tested again.
        if (!l || l->state != Loader::State::Loading) continue;
        l->left -= realDt;
        if (l->left > 0) continue;
        if (l->willFail) {
            l->state = Loader::State::Idle;
            std::weak_ptr<Loader> wl = l;
            // The message is copied into the event because StartLoad clears `error`, and the
            // advert may be loading again before the event is raised.
            Post([wl, msg = l->error] {
                if (auto a = wl.lock()) a->RaiseFailed(msg);
            });
        } else {
            l->state = Loader::State::Loaded;
        }
    }
    if (auto cur = showing_.lock()) {
        countdown_ -= realDt;
        if (countdown_ <= 0) {
            if (rewardDue_) {
                // Cleared so that the reward is given once, although this branch runs again every
                // frame while the card waits to be closed.
                rewardDue_ = false;
                std::weak_ptr<FullScreen> w = cur;
                Post([w] {
                    if (auto a = w.lock()) a->RaiseRewarded({"coin", 1});
                });
            }
            if (settings_.autoClose) {
                char why[48];
                std::snprintf(why, sizeof why, "closed after %.1f s", static_cast<double>(settings_.closeSeconds));
                // After the reward, for two reasons: EndShowing clears rewardDue_, and the queue
                // keeps its order, so a holder hears of the reward before the close.
                EndShowing(cur.get(), why);
            }
        }
    }
    // What was posted above is raised here, when neither loaders nor showing_ is being worked on.
    Drain();
}

void LocalAdClient::Drain() {
    // Events queued by the handlers themselves are raised in this same drain.
    while (!queue_.empty()) {
        // Taken out of the queue before it runs, so that a handler can post more, or drain the
        // queue itself, without this event being raised twice.
        auto ev = std::move(queue_.front());
        queue_.pop_front();
        ev();
    }
}
