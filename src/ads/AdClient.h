#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The ad network client as the advert manager sees it: initialisation, one
// shared request, interstitials, banner views and the rewarded video, each
// with load, is-loaded, show/hide, discard and its events. Loads are
// asynchronous and end in a load (seen through IsLoaded) or a failed-to-load
// event. Events are delivered on the main thread: the local client queues them and
// hands them out when it is polled in the frame, so handlers need no locking; they
// only set flags and timers that the advert manager reads once per frame.
class AdClient {
public:
    enum class Position { Top = 0, Bottom = 1 };
    enum class BannerSize { FullWidth };

    // Ends a subscription when it goes away.
    class Subscription {
    public:
        Subscription() = default;
        explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
        Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
        Subscription& operator=(Subscription&& o) noexcept {
            if (this != &o) {
                Cancel();
                cancel_ = std::exchange(o.cancel_, {});
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { Cancel(); }
        void Cancel() {
            if (auto c = std::exchange(cancel_, {})) c();
        }

    private:
        std::function<void()> cancel_;
    };

    // An event the holders subscribe to; raised once per occurrence.
    template <class... A>
    class Event {
    public:
        using Handler = std::function<void(A...)>;
        [[nodiscard]] Subscription Subscribe(Handler fn) {
            int id = nextId_++;
            slots_->push_back({id, std::move(fn)});
            std::weak_ptr<std::vector<Slot>> weak = slots_;
            return Subscription([weak, id] {
                if (auto s = weak.lock()) std::erase_if(*s, [id](const Slot& x) { return x.id == id; });
            });
        }
        void Raise(A... args) const {
            // A handler may end subscriptions while the event is being raised.
            std::vector<int> ids;
            for (auto& s : *slots_) ids.push_back(s.id);
            for (int id : ids) {
                auto it = std::find_if(slots_->begin(), slots_->end(), [id](const Slot& x) { return x.id == id; });
                if (it == slots_->end()) continue;
                Handler fn = it->fn;
                fn(args...);
            }
        }
        size_t subscribers() const { return slots_->size(); }

    private:
        struct Slot {
            int id;
            Handler fn;
        };
        std::shared_ptr<std::vector<Slot>> slots_ = std::make_shared<std::vector<Slot>>();
        int nextId_ = 1;
    };

    // The argument of the closed and leaving-the-application events.
    struct EventArgs {
        std::string text;
        std::string ToString() const { return text.empty() ? std::string("EventArgs") : text; }
    };
    // The argument of the rewarded event.
    struct Reward {
        std::string type;
        double amount = 0;
        std::string ToString() const { return type + " " + std::to_string(amount); }
    };

    // The shared ad request: built once with the test devices, passed to every load.
    class Request {
    public:
        class Builder {
        public:
            Builder& AddTestDevice(const std::string& id) {
                testDevices_.push_back(id);
                return *this;
            }
            std::shared_ptr<Request> Build() const {
                auto r = std::make_shared<Request>();
                r->testDevices_ = testDevices_;
                return r;
            }

        private:
            std::vector<std::string> testDevices_;
        };
        const std::vector<std::string>& testDevices() const { return testDevices_; }

    private:
        std::vector<std::string> testDevices_;
    };

    // A full-screen interstitial advert; can be loaded again after a discard.
    class Interstitial {
    public:
        virtual ~Interstitial() = default;
        virtual void LoadAd(const Request& request) = 0;
        virtual bool IsLoaded() const = 0;
        // Returns at once; closing the advert raises onClosed.
        virtual void Show() = 0;
        // Releases the shown or failed advert.
        virtual void Destroy() = 0;

        Event<const EventArgs&> onClosed;
        Event<const std::string&> onFailedToLoad;  // the error message
        Event<const EventArgs&> onLeavingApplication;
    };

    // A banner strip that can be shown and hidden at any time, loaded or not.
    class Banner {
    public:
        virtual ~Banner() = default;
        virtual void LoadAd(const Request& request) = 0;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Destroy() = 0;

        Event<const std::string&> onFailedToLoad;
        Event<const EventArgs&> onLeavingApplication;
    };

    // The rewarded video: one object for the whole process.
    class Rewarded {
    public:
        virtual ~Rewarded() = default;
        virtual void LoadAd(const Request& request, const std::string& unitId) = 0;
        virtual bool IsLoaded() const = 0;
        virtual void Show() = 0;

        Event<> onStarted;
        Event<const std::string&> onFailedToLoad;
        Event<const EventArgs&> onLeavingApplication;
        Event<const EventArgs&> onClosed;
        Event<const Reward&> onRewarded;
    };

    virtual ~AdClient() = default;

    // Done once, before any advert object is created.
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<Banner> CreateBanner(const std::string& unitId, BannerSize size, Position position) = 0;
    virtual std::shared_ptr<Rewarded> RewardedVideo() = 0;

    // The client in use: the local one unless another was set.
    static AdClient& main();
    // Chooses the client (null: back to a fresh local one on next use).
    static void Set(std::unique_ptr<AdClient> client);
};
