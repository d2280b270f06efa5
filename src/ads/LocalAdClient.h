#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdClient.h"

// An ad client that works on this machine alone. A load "completes" after a
// short real-time delay; a full-screen advert shows a plain card that closes
// itself after a set time (headless) or when the player closes it (window).
// Its events wait in a queue that Tick drains on the main thread, once per
// frame, before the advert holders tick.
//
// STREAMER_ADS chooses how loads behave, to try every path of the adverts:
//   normal  loads after loadSeconds (the default)
//   fail    every load fails after loadSeconds
//   slow    loads after slowLoadSeconds
//   never   loads never end
//   off     every load fails at once (logged at initialisation)
class LocalAdClient : public AdClient {
public:
    enum class Mode { Normal, Fail, Slow, Never, Off };
    struct Settings {
        Mode mode = Mode::Normal;
        float loadSeconds = 1.0f;       // real time until a load ends (normal, fail)
        float slowLoadSeconds = 20.0f;  // real time until a load ends (slow)
        float closeSeconds = 2.5f;      // real time before a full-screen advert may close
        bool autoClose = true;          // close by itself after closeSeconds (headless); else wait for PlayerClosed
        bool closeOnShow = false;       // raise the close event inside Show itself (tests)
    };

    // Settings from the environment (STREAMER_ADS).
    LocalAdClient();
    explicit LocalAdClient(Settings settings);
    ~LocalAdClient() override;
    LocalAdClient(const LocalAdClient&) = delete;
    LocalAdClient& operator=(const LocalAdClient&) = delete;

    static std::optional<Mode> ParseMode(std::string_view text);
    static const char* ModeName(Mode mode);
    // STREAMER_ADS; normal when unset; an unknown value is logged and counts as normal.
    static Mode ModeFromEnvironment();
    // The client in use when it is a local one, else null.
    static LocalAdClient* Current();

    Settings& settings() { return settings_; }
    void SetMode(Mode mode) { settings_.mode = mode; }
    Mode mode() const { return settings_.mode; }

    // Ends due loads, counts the showing advert down, then raises the queued events.
    void Tick(float realDt);

    // What the window draws.
    bool showingInterstitial() const;  // a full-screen advert (interstitial or rewarded video) is up
    float closeCountdown() const;      // seconds until it may be closed; 0 when the close button shows
    bool bannerVisible() const;        // a loaded banner is shown
    bool bannerShown() const;          // a banner is asked to show, loaded or not
    Position bannerPosition() const;
    // The player's presses on the window's advert.
    void PlayerClosed();
    void PlayerFollowedLink();   // the full-screen advert's link: leaving the application, the advert stays
    void PlayerClickedBanner();  // the banner's link: leaving the application

    const std::string& appId() const { return appId_; }
    bool initialised() const { return initialised_; }
    int loadsStarted() const { return loadsStarted_; }

    // AdClient
    void Initialize(const std::string& appId) override;
    std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<Banner> CreateBanner(const std::string& unitId, BannerSize size, Position position) override;
    std::shared_ptr<Rewarded> RewardedVideo() override;

    // Internal: the local advert objects.
    struct Loader;
    struct FullScreen;
    void Post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    void StartLoad(Loader& loader);
    bool BeginShowing(const std::shared_ptr<FullScreen>& ad);
    void EndShowing(const FullScreen* ad, const std::string& why);
    void Forget(const Loader* ad);

private:
    void Drain();

    Settings settings_;
    std::string appId_;
    bool initialised_ = false;
    int loadsStarted_ = 0;
    std::deque<std::function<void()>> queue_;
    std::vector<std::weak_ptr<Loader>> loaders_;
    std::weak_ptr<FullScreen> showing_;
    float countdown_ = 0;
    bool rewardDue_ = false;
    std::shared_ptr<Rewarded> rewarded_;
};
