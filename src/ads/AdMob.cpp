/*
 * Keeps the game's adverts loaded and paced. The first manager created puts the test devices into
 * a shared request, then builds two interstitials and a banner in static members, which later
 * managers reuse. In OnFrame the local client ticks first; its events come back through the
 * subscriptions and set flags and timers, which the Update methods then run down. A failed load is
 * retried after three seconds, and closing a full-screen advert loads the next one and starts a
 * cooldown. Show is a coroutine that waits frame by frame until the close handler sets isClosed.
 */
#include "ads/AdMob.h"

// MD5() itself, not the EVP route to it: EVP_Digest links in OpenSSL's providers,
// three megabytes of code and most of the program's start-up relocations.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/LocalAdClient.h"
#include "ads/NativeService.h"
#include "platform/Ui.h"  // before DataMes.h, whose view refers to Label
#include "data/DataMes.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "platform/Time.h"

namespace {

constexpr const char* kTestDevicesResource = "ads/test_devices";

// The frame in which the local client last ticked: with two ad managers alive
// in one frame it still ticks once.
long long gClientTickFrame = -1;

// An id missing from the table gives an empty string silently; a table that cannot be read gives
// one too, with a warning. Init carries on in both cases.
std::string MessageText(int id) {
    try {
        const auto& table = DataMes::data();
        auto it = table.find(id);
        return it == table.end() ? std::string() : it->second.text;
    } catch (const std::exception& e) {
        Log::Warning("advert id " + std::to_string(id) + " unreadable: " + e.what());
        return {};
    }
}

std::string Trim(const std::string& s) {
    // The casts to unsigned char matter: isspace is undefined for the negative values a plain char
    // can hold, as in UTF-8 text. A string of blanks alone ends with b == e and gives an empty
    // result.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string ShownPath(const std::filesystem::path& full) {
    std::error_code ec;
    auto rel = std::filesystem::relative(full, std::filesystem::current_path(ec), ec);
    // A path below the working directory is shortened, one that would climb out of it stays whole:
    // from /game, /game/content/a.txt shows as content/a.txt, but from /game/build it would begin
    // with ".." and is shown in full.
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.string();
    return full.string();
}

// The shared request; an empty one for holders made before the set-up.
const AdClient::Request& SharedRequest() {
    static const AdClient::Request empty;
    return AdMob::request ? *AdMob::request : empty;
}

// The form GetAndroidAdMobID returns: the 32 digits of an MD5 sum in upper case. Lower-case digits
// are refused.
bool IsDeviceId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

// ---- The manager

void AdMob::OnCreate() {
    main = this;
    // A scene change hides the banner.
    for (auto& b : ad_banner) {
        b->isShowFlag = false;
        b->isShowFlagView = false;
        b->View();
    }
    if (!isLoaded) {
        // The request must exist before Init: the constructors there start loading at once and
        // read it through SharedRequest, which would otherwise hand them the empty one, without
        // the test devices.
        AdClient::Request::Builder builder;
        for (const auto& id : LoadTestDevices()) builder.AddTestDevice(id);
        request = builder.Build();
        Init();
        isLoaded = true;
    }
}

void AdMob::OnFrame() {
    float dt = Time::unscaledDeltaTime;
    if (gClientTickFrame != Time::frameCount) {
        gClientTickFrame = Time::frameCount;
        NativeService::Context().Drain();
        if (LocalAdClient* local = LocalAdClient::Current()) local->Tick(dt);
    }
    // Timers run after the client's tick, so a failure raised in that tick sets failedCnt to 3 and
    // already loses this frame's dt here.
    for (auto& b : ad_banner) b->Update(dt);
    for (auto& i : ad_interstitial) i->Update(dt);
}

void AdMob::Init() {
    std::string appId = MessageText(308);
    std::string unit0 = MessageText(306);
    std::string unit1 = MessageText(304);
    std::string bannerUnit = MessageText(302);
    // The client learns the application id before the first advert is created from it.
    AdClient::main().Initialize(appId);
    std::vector<std::unique_ptr<AdInterstitial>> interstitials;
    // The order fixes the slots SlotForDay returns: message 306 is slot 0, message 304 slot 1. The
    // numbers are the cooldowns in seconds: 50 after a plain close, 180 after one where the player
    // followed the link.
    interstitials.push_back(std::make_unique<AdInterstitial>(unit0, 50.0f, 180.0f));
    interstitials.push_back(std::make_unique<AdInterstitial>(unit1, 50.0f, 180.0f));
    // Moving the vector moves the unique_ptrs, not the adverts, so the `this` captured by their
    // event handlers stays valid.
    ad_interstitial = std::move(interstitials);
    std::vector<std::unique_ptr<AdBanner>> banners;
    banners.push_back(std::make_unique<AdBanner>(bannerUnit, 0.0f, AdClient::Position::Bottom));
    ad_banner = std::move(banners);
}

void AdMob::ResetForTests() {
    ad_interstitial.clear();
    ad_banner.clear();
    request.reset();
    isLoaded = false;
    main = nullptr;
    num = 0;
    // No frame counts as ticked any more, so the next OnFrame ticks the local client even if the
    // frame number is the same. The client itself is not replaced here.
    gClientTickFrame = -1;
}

int AdMob::SlotForDay(int day) {
    // Tens are tested first because they are multiples of 5 as well: day 20 gives 0, day 15 gives
    // 1, day 7 gives -1. Day 0 divides by everything, hence the day > 0 test.
    if (day > 0 && day % 10 == 0) return 0;
    if (day > 0 && day % 5 == 0) return 1;
    return -1;
}

std::vector<std::string> AdMob::LoadTestDevices() {
    // Worked out only for a warning: it resolves both paths on the disk.
    auto where = [] { return ShownPath(Resources::Root() / "ads" / "test_devices.txt"); };
    std::string text;
    try {
        text = Resources::LoadText(kTestDevicesResource);
    } catch (const std::exception&) {
        Log::Warning(where() + ": missing; no test devices");
        return {};
    }
    std::vector<std::string> ids;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are dropped, so the number in a warning matches
        // the line in the file.
        ++lineNo;
        // A '#' starts a comment anywhere in the line, so an id may be followed by a note. Trim
        // then removes the blanks left before it, and the carriage return of a file with Windows
        // line ends.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::string id = Trim(line);
        if (id.empty()) continue;
        if (!IsDeviceId(id)) {
            Log::Warning(where() + ":" + std::to_string(lineNo) + ": \"" + id +
                         "\" is not a test-device id (32 upper-case hexadecimal digits); skipped");
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

// ---- Banner height and test-device ids

int AdMob::CalculateBannerHeight() {
    // Halves go to the even neighbour (the default rounding mode).
    double s = std::nearbyint(static_cast<double>(Platform::dpi) / 160.0);
    double h = Platform::screenHeight;
    // The limits and the results are both scaled by s, so the height comes out in pixels. At 480
    // dpi s is 3; a screen 1920 pixels high is above 1200 but not above 2160, and gets 150.
    if (h <= 400 * s) return static_cast<int>(32 * s);
    if (h <= 720 * s) return static_cast<int>(50 * s);
    return static_cast<int>(90 * s);
}

std::string AdMob::GetAndroidAdMobID() {
    // This machine's counterpart of the device id: the system's machine id.
    std::string id;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, id)) {
            id = Trim(id);
            if (!id.empty()) break;
        }
        // Clears what a failed or blank read left behind, so that the second file starts afresh
        // and an empty id after the loop means neither file gave one. The hash is still taken
        // then, after the warning.
        id.clear();
    }
    if (id.empty()) Log::Warning("no machine id in /etc/machine-id or /var/lib/dbus/machine-id");
    std::string hash = Md5Sum(id);
    // Md5Sum gives lower-case digits, while the test-device list takes upper-case ones.
    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hash;
}

std::string AdMob::Md5Sum(const std::string& strToEncrypt) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(strToEncrypt.data()), strToEncrypt.size(), digest);
    std::string out;
    // Two digits and the terminating zero. The %02x keeps a leading zero, so byte 0x0a adds "0a"
    // and the result has 32 characters for any input.
    char piece[3];
    for (unsigned char byte : digest) {
        std::snprintf(piece, sizeof piece, "%02x", byte);
        out += piece;
    }
    return out;
}

// ---- Interstitial

AdMob::AdInterstitial::AdInterstitial(const std::string& id, float cntmax, float lookcntmax) {
    reviewCntMax = cntmax;
    reviewLookCntMax = lookcntmax;
    Log::Write("Interstitial作成 " + id);
    ad = AdClient::main().CreateInterstitial(id);
    Create();
}

void AdMob::AdInterstitial::Create() {
    // Loading starts before the handlers are attached. With the local client this loses nothing,
    // since a failed load is reported from a later Tick and not from inside LoadAd.
    Request();
    subscriptions_.push_back(ad->onClosed.Subscribe([this](const AdClient::EventArgs& args) {
        Log::Write("Interstitial OnAdClosed " + args.ToString());
        ad->Destroy();
        // The next advert starts loading as soon as this one closes, so that it can be ready when
        // the cooldown ends.
        Request();
        isClosed = true;
        // isLook was set if the player followed the link during this showing, which earns the
        // longer pause. It is cleared afterwards so that the next showing is judged on its own.
        reviewCnt = isLook ? reviewLookCntMax : reviewCntMax;
        isLook = false;
        ++AdMob::num;
    }));
    subscriptions_.push_back(ad->onFailedToLoad.Subscribe([this](const std::string& message) {
        Log::Write("Interstitial OnAdFailedToLoad " + message);
        ad->Destroy();
        // A countdown already running is left alone, so repeated failures do not push the retry
        // back. Update sends the request when it runs out.
        if (failedCnt <= 0) failedCnt = 3;
    }));
    subscriptions_.push_back(ad->onLeavingApplication.Subscribe([this](const AdClient::EventArgs& args) {
        isLook = true;
        Log::Write("Interstitial OnAdLeavingApplication " + args.ToString());
    }));
}

void AdMob::AdInterstitial::Request() {
    Log::Write("RequestInterstitial LoadAd");
    ad->LoadAd(SharedRequest());
}

void AdMob::AdInterstitial::Update(float dt) {
    // The request goes out once, in the frame where the countdown crosses zero. If it fails again
    // the handler sets failedCnt anew, so retries go on until a load succeeds.
    if (failedCnt > 0) {
        failedCnt -= dt;
        if (failedCnt <= 0) Request();
    }
    if (reviewCnt > 0) reviewCnt -= dt;
}

bool AdMob::AdInterstitial::GetIsLoaded() const { return ad->IsLoaded(); }

Seq AdMob::AdInterstitial::Show() {
    // Cleared before ad->Show(), because a client set to close on show raises the close event
    // inside that call. Clearing it afterwards would lose the event and leave the loop below
    // waiting forever.
    isClosed = false;
    if (ad->IsLoaded() && reviewCnt <= 0) {
        ad->Show();
    } else {
        Log::Write("Interstitial is not ready yet.");
        Log::Warning("インタースティシャル広告");
        // Not loaded or still cooling down: the sequence ends at once, without waiting a frame,
        // and the caller's flow goes on with no advert.
        co_return;
    }
    while (true) {
        if (isClosed) {
            Log::Warning("インタースティシャル広告");
            co_return;
        }
        co_await NextFrame{};
    }
}

// ---- Banner

AdMob::AdBanner::AdBanner(const std::string& id, float /*cntmax: the banner's cooldown stays 0*/,
                          AdClient::Position position)
    : adPosition(position) {
    ad = AdClient::main().CreateBanner(id, AdClient::BannerSize::FullWidth, adPosition);
    Create();
    // The banner starts hidden although it is already loading; SetView(true) brings it up.
    isShowFlag = false;
    isShowFlagView = false;
    View();
}

void AdMob::AdBanner::Create() {
    Request();
    subscriptions_.push_back(ad->onFailedToLoad.Subscribe([this](const std::string&) {
        if (failedCnt <= 0) failedCnt = 3;
    }));
    subscriptions_.push_back(ad->onLeavingApplication.Subscribe([this](const AdClient::EventArgs& args) {
        Log::Write("Baner OnAdLeavingApplication " + args.ToString());
        // Following the link hides the banner but leaves isShowFlag set. With reviewCntMax at 0 no
        // countdown starts, so it stays hidden until SetView(true) is called again.
        isShowFlagView = false;
        View();
        reviewCnt = reviewCntMax;
    }));
}

void AdMob::AdBanner::Request() { ad->LoadAd(SharedRequest()); }

// Two conditions must agree: isShowFlag is what the game asked for, isShowFlagView whether the
// banner may appear just now. Code that changes either flag has to call this for the change to
// reach the advert.
void AdMob::AdBanner::View() {
    if (isShowFlagView && isShowFlag)
        ad->Show();
    else
        ad->Hide();
}

void AdMob::AdBanner::SetView(bool flag) {
    isShowFlag = flag;
    // Hiding takes effect at once. A wish to show during a cooldown is just recorded in
    // isShowFlag, and Update acts on it when the time is up.
    if (!flag || reviewCnt <= 0) isShowFlagView = flag;
    View();
}

void AdMob::AdBanner::Stop(bool flag) {
    if (flag)
        isShowFlagView = false;
    else if (isShowFlag)
        isShowFlagView = true;
    View();
}

void AdMob::AdBanner::Update(float dt) {
    if (failedCnt > 0) {
        failedCnt -= dt;
        if (failedCnt <= 0) Request();
    }
    if (reviewCnt > 0) {
        reviewCnt -= dt;
        // Reached once per cooldown, in the frame where it ends; the banner returns if the game
        // still wants it.
        if (reviewCnt <= 0) {
            if (isShowFlag) isShowFlagView = true;
            View();
        }
    }
}

std::optional<AdMob::AdBanner::DebugButton> AdMob::AdBanner::DebugOverlay() const {
    if (!visible()) return std::nullopt;
    DebugButton b;
    b.width = Platform::screenWidth;
    b.height = CalculateBannerHeight();
    // Counted from the top: a bottom strip of 50 pixels on a screen 640 high starts at 590.
    b.y = adPosition == AdClient::Position::Bottom ? Platform::screenHeight - b.height : 0;
    b.caption = "AdMob";
    return b;
}

void AdMob::AdBanner::DebugOverlayPressed() const { Log::Write("AdMob " + std::to_string(CalculateBannerHeight())); }

// ---- Rewarded video

AdMob::AdReward::AdReward(const std::string& id, float cntmax) {
    // Set before Create, whose Request passes it on with the load.
    unitID = id;
    reviewCntMax = cntmax;
    Log::Write("Reward作成 " + unitID);
    ad = AdClient::main().RewardedVideo();
    Create();
}

void AdMob::AdReward::Create() {
    Request();
    subscriptions_.push_back(ad->onStarted.Subscribe([] {}));
    subscriptions_.push_back(ad->onFailedToLoad.Subscribe([this](const std::string& message) {
        Log::Write("err!" + message);
        Log::Write("3秒後動画広告再読み込み");
        if (failedCnt <= 0) failedCnt = 3;
    }));
    subscriptions_.push_back(ad->onLeavingApplication.Subscribe([](const AdClient::EventArgs& args) {
        Log::Write("OnAdLeavingApplication " + args.ToString());
    }));
    subscriptions_.push_back(ad->onClosed.Subscribe([this](const AdClient::EventArgs& args) {
        Log::Write("OnAdClosed " + args.ToString());
        // Reloads without a Destroy first, since the video object is shared with other holders.
        Request();
        isClosed = true;
        reviewCnt = reviewCntMax;
    }));
    subscriptions_.push_back(ad->onRewarded.Subscribe([this](const AdClient::Reward&) {
        // Recorded here and paid out later: Show calls houshu after the video has closed, and not
        // at all if no reward event came.
        isLooked = true;
        reviewCnt = reviewCntMax;
    }));
}

void AdMob::AdReward::Request() { ad->LoadAd(SharedRequest(), unitID); }

// OnFrame does not reach rewarded holders, so the owner must call this every frame; otherwise
// failed loads are not retried and the cooldown never ends.
void AdMob::AdReward::Update(float dt) {
    if (failedCnt > 0) {
        failedCnt -= dt;
        if (failedCnt <= 0) Request();
    }
    if (reviewCnt > 0) reviewCnt -= dt;
}

Seq AdMob::AdReward::Show() {
    // Both flags are cleared before ad->Show() so that a result from an earlier showing cannot
    // count for this one, and events raised inside the call are kept.
    isLooked = false;
    isClosed = false;
    if (ad->IsLoaded() && reviewCnt <= 0) {
        ad->Show();
    } else {
        Log::Warning("リワード広告");
        co_await NextFrame{};
        co_return;
    }
    while (true) {
        if (isClosed) {
            // houshu may be left unset; the reward is then skipped.
            if (isLooked && houshu) houshu();
            Log::Warning("リワード広告");
            co_await NextFrame{};
            co_return;
        }
        co_await NextFrame{};
    }
}
