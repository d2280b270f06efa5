#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdClient.h"
#include "platform/SceneObject.h"

// The game's advert manager: two interstitials and one banner, with retry and
// cooldown timers, set up once per process.
class AdMob : public BehaviourOf<AdMob> {
public:
    class AdInterstitial {
    public:
        AdInterstitial(const std::string& id, float cntmax, float lookcntmax);
        std::shared_ptr<AdClient::Interstitial> ad;
        bool isClosed = false;
        float failedCnt = 0;
        float reviewCnt = 0;
        float reviewCntMax = 0;
        float reviewLookCntMax = 0;
        bool isLook = false;

        void Create();
        void Request();
        void Update(float dt);
        bool GetIsLoaded() const;
        Seq Show();

    private:
        std::vector<AdClient::Subscription> subscriptions_;
    };

    class AdBanner {
    public:
        AdBanner(const std::string& id, float cntmax, AdClient::Position adPosition);
        AdClient::Position adPosition;
        std::shared_ptr<AdClient::Banner> ad;
        float failedCnt = 0;
        float reviewCnt = 0;
        float reviewCntMax = 0;
        bool isShowFlag = false;
        bool isShowFlagView = false;

        void Create();
        void Request();
        void View();
        void SetView(bool flag);
        void Update(float dt);
        bool visible() const { return isShowFlag && isShowFlagView; }

        // Debug overlay (nothing in the game uses it): while the banner is visible, a
        // button captioned "AdMob" over the strip, in screen pixels; pressing it logs the height.
        struct DebugButton {
            int x = 0, y = 0, width = 0, height = 0;  // y from the top of the screen
            std::string caption;
        };
        std::optional<DebugButton> DebugOverlay() const;
        void DebugOverlayPressed() const;

    private:
        void Stop(bool flag);
        std::vector<AdClient::Subscription> subscriptions_;
    };

    class AdReward {
    public:
        AdReward(const std::string& id, float cntmax);
        AdReward(const AdReward&) = delete;
        AdReward& operator=(const AdReward&) = delete;
        std::function<void()> houshu;
        std::shared_ptr<AdClient::Rewarded> ad;
        std::string unitID;
        bool isLooked = false;
        bool isClosed = false;
        float failedCnt = 0, reviewCnt = 0, reviewCntMax = 0;
        void Create();
        void Request();
        void Update(float dt);
        Seq Show();

    private:
        // The rewarded video is shared by the whole process: a holder that goes away unsubscribes.
        std::vector<AdClient::Subscription> subscriptions_;
    };

    static inline int num = 0;
    static inline AdMob* main = nullptr;
    static inline std::shared_ptr<AdClient::Request> request;
    static inline bool isLoaded = false;
    static inline std::vector<std::unique_ptr<AdInterstitial>> ad_interstitial;
    static inline std::vector<std::unique_ptr<AdBanner>> ad_banner;

    static int CalculateBannerHeight();
    static std::string GetAndroidAdMobID();
    static std::string Md5Sum(const std::string& strToEncrypt);

    // The interstitial slot the day loop shows after reaching a day counter:
    // 0 on multiples of 10, 1 on the other multiples of 5, -1 for none.
    static int SlotForDay(int day);
    // The test-device ids of content/ads/test_devices.txt, in file order; bad lines are logged and skipped.
    static std::vector<std::string> LoadTestDevices();

    // Forget the set-up (tests).
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    static void Init();
};
