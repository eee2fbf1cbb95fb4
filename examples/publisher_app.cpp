// A publisher's app, whole: it starts as an app of the platform, then shows a
// banner, an interstitial and a native content ad from the ad server and
// records the native ad's impression. It prints each step and ends with 0
// once all three were shown, 1 when a load failed or a minute passed.
#include <cstdio>
#include <string>

#include "adlib/ads.h"
#include "platform/host/app_start.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/window.h"

using platform::id;
using platform::Object;
using platform::Ref;
using platform::Value;
namespace sel = adlib::sel;  // the library's operations and the platform's

namespace {

bool bannerShown = false, interstitialShown = false, impressionRecorded = false, failed = false;
Ref<Object> controller, interstitial;

void failedToLoad(const char* what, id error) {
    std::printf("%s failed: %s (code %lld)\n", what, sel::localizedDescription(error).c_str(), sel::code(error));
    failed = true;
}

// The delegate of the three ads; its operations come on the main thread.
void registerDelegateClass() {
    platform::ClassBuilder<platform::NSObject>("ExampleAdDelegate", "NSObject")
        .protocol("YBXAdLoaderDelegate")
        .protocol("YBXNativeContentAdLoaderDelegate")
        .method(sel::adViewDidReceiveAd_, [](id, id) {
            std::printf("banner received\n");
            bannerShown = true;
        })
        .method(sel::adView_didFailToReceiveAdWithError_, [](id, id, id error) { failedToLoad("banner", error); })
        .method(sel::interstitialDidReceiveAd_, [](id, id ad) {
            // Ready now: presented once.
            if (sel::isReady(ad)) sel::presentFromRootViewController_(ad, controller.get());
        })
        .method(sel::interstitialWillPresentScreen_, [](id, id) {
            std::printf("interstitial shown\n");
            interstitialShown = true;
        })
        .method(sel::interstitial_didFailToReceiveAdWithError_, [](id, id, id error) { failedToLoad("interstitial", error); })
        .method(sel::adLoader_didReceiveNativeContentAd_, [](id, id, id ad) {
            // The app lays the assets out itself; reading the required ones
            // (headline, body and, when the ad has one, its attribution icon)
            // marks them shown, which the impression needs.
            std::printf("native ad: %s / %s\n", sel::headline(ad).string().c_str(), sel::body(ad).string().c_str());
            if (sel::hasAttributionInformation(ad)) sel::attributionIcon(ad);
            sel::recordImpression(ad);
            std::printf("native ad impression recorded\n");
            impressionRecorded = true;
        })
        .method(sel::adLoader_didFailToReceiveAdWithError_, [](id, id, id error) { failedToLoad("native ad", error); });
}

}  // namespace

int main() {
    // Any bundle identifier of the app's own; the ad server is the one of
    // ADLIB_AD_SERVER_URL, else http://127.0.0.1:47800.
    platform::host::startApp({.bundleIdentifier = "com.example.PublisherApp"});
    adlib::registerClasses();
    registerDelegateClass();
    Ref<Object> delegate = platform::newObject("ExampleAdDelegate");

    Ref<Object> window = sel::initWithFrame_(platform::alloc("UIWindow"), platform::UIScreen::mainScreen()->bounds());
    controller = sel::init(platform::alloc("UIViewController"));
    sel::setRootViewController_(window.get(), controller.get());
    sel::makeKeyAndVisible(window.get());

    // A banner: a view of one size; it refreshes on its own.
    Ref<Object> banner = sel::initWithAdSize_(platform::alloc("YBXBannerView"), adlib::kYBXAdSizeBanner);
    sel::setRootViewController_(banner.get(), controller.get());  // required before a load
    sel::setDelegate_(banner.get(), delegate.get());
    sel::addSubview_(sel::view(controller.get()).get(), banner.get());
    sel::setAdUnitID_(banner.get(), Value("html-banner"));
    sel::loadRequest_(banner.get(), sel::init(platform::alloc("YBXRequest")).get());

    // An interstitial: loaded, then presented once; each load takes a new one.
    interstitial = sel::init(platform::alloc("YBXInterstitial"));
    sel::setDelegate_(interstitial.get(), delegate.get());
    sel::setAdUnitID_(interstitial.get(), Value("html-interstitial"));
    sel::loadRequest_(interstitial.get(), sel::init(platform::alloc("YBXRequest")).get());

    // A native ad: a loader for an ad unit and types ("1" content, "2" app install).
    Ref<Object> loader = sel::initWithAdUnitID_rootViewController_adTypes_(
        platform::alloc("YBXAdLoader"), Value("native-content"), controller.get(), Value::array({Value("1")}));
    sel::setDelegate_(loader.get(), delegate.get());
    sel::loadRequest_(loader.get(), sel::init(platform::alloc("YBXRequest")).get());

    const bool done = platform::host::runMainLoop(
        [] { return failed || (bannerShown && interstitialShown && impressionRecorded); }, 60);
    // A moment more for the impression's ping to go out.
    platform::host::runMainLoop([] { return false; }, 1);
    return done && !failed ? 0 : 1;
}
