// The ad library as an app sees it: the classes a publisher makes, the
// operations it calls on them, the delegate operations it implements and the
// sizes and error codes it reads. Nothing else of the library is meant for an
// app; the library's own code reaches these through its internal selectors.
//
// Classes, made by name (alloc("YBXBannerView")) once registerClasses() has run:
//   YBXBannerView, QRTBannerView, QRTSwipeableBannerView   a view showing banners of one size
//   YBXInterstitial, QRTInterstitial                       a full-screen ad, presented once
//   YBXRequest, QRTExtras                                  what one load asks for
//   YBXAdLoader                                            native ads, for an ad unit and types
//   YBXNativeAppInstallAd, YBXNativeContentAd              what an ad loader delivers
//   QRTRawHTMLAd                                           an ad the app renders itself
// The platform's delegate, setDelegate:, rootViewController,
// setRootViewController:, cancel, image and the class method request (of
// YBXRequest) complete them. Every callback comes on the main thread; every
// delegate operation is optional unless said otherwise.
//
// The library's classes are for the main thread only: make, load, present
// and release every one of them there (a sanitized build stops the process
// when a request is made on another thread).
//
// Before registerClasses() a program starts its process as an app of the
// platform: platform::host::startApp() (platform/host/app_start.h) boots it,
// gives it a sandbox and installs the network and the page engine; without
// that every load fails. examples/publisher_app.cpp is a whole app.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"
#include "platform/uikit/selectors.h"

namespace adlib {
using namespace platform;

// The library's classes and the methods it adds to the platform's, registered
// once before the app makes an ad (what loading the library does on a device).
void registerClasses();

// --- Ad sizes -------------------------------------------------------------------------------------

// YBXAdSizeFlags
enum : std::uint64_t {
    YBXAdSizeFlagCustom = 1,
    YBXAdSizeFlagFullWidth = 2,
    YBXAdSizeFlagSkinny = 4,
    YBXAdSizeFlagLandscape = 8,
    YBXAdSizeFlagSmart = 16,
};

// A size in points (0 where the screen decides) and its flags.
struct YBXAdSize {
    Size size;
    std::uint64_t flags = 0;
};

extern const YBXAdSize kYBXAdSizeInvalid;
extern const YBXAdSize kYBXAdSizeBanner;
extern const YBXAdSize kYBXAdSizeLargeBanner;
extern const YBXAdSize kYBXAdSizeMediumRectangle;
extern const YBXAdSize kYBXAdSizeFullBanner;
extern const YBXAdSize kYBXAdSizeLeaderboard;
extern const YBXAdSize kYBXAdSizeSkyscraper;
extern const YBXAdSize kYBXAdSizeSmartBannerPortrait;
extern const YBXAdSize kYBXAdSizeSmartBannerLandscape;
extern const YBXAdSize kYBXAdSizeSmartBannerSkinnyPortrait;
extern const YBXAdSize kYBXAdSizeSmartBannerSkinnyLandscape;

YBXAdSize YBXAdSizeFromCGSize(Size size);
YBXAdSize YBXAdSizeMakeFullWidth(double height);
YBXAdSize YBXAdSizeMakeFullWidthLandscape(double height);
bool YBXAdSizesEqual(const YBXAdSize& a, const YBXAdSize& b);
// Whether the size may be requested on this device's screen.
bool YBXAdSizeIsValidForScreen(const YBXAdSize& size);
std::string YBXAdSizeDescription(const YBXAdSize& size);

// --- Errors ---------------------------------------------------------------------------------------

// The domain of every error a delegate receives; its code is one of these.
inline constexpr std::string_view kYBXErrorDomain = "com.orvane.ads";

// YBXErrorCode
enum YBXErrorCode : long long {
    YBXErrorCodeInvalidRequest = 0,
    YBXErrorCodeNoFill = 1,
    YBXErrorCodeNetwork = 2,
    YBXErrorCodeServer = 3,
    YBXErrorCodeOSUnsupported = 4,
    YBXErrorCodeTimeout = 5,
    YBXErrorCodeInterstitialReused = 6,
    YBXErrorCodeInvalidMediationResponse = 7,
    YBXErrorCodeNoAdapter = 8,
    YBXErrorCodeMediationNoFill = 9,
    YBXErrorCodeIncompatibleAdType = 10,
    YBXErrorCodeInternal = 11,
    YBXErrorCodeInvalidArgument = 12,
    YBXErrorCodeInvalidResponse = 13,
};

namespace sel {
using namespace platform::sel;

// --- Banner views and interstitials --------------------------------------------------------------
// Both: the ad unit, and a load with a YBXRequest.
inline constexpr Sel<Value(id)> adUnitID{"adUnitID"};
inline constexpr Sel<void(id, Value)> setAdUnitID_{"setAdUnitID:"};
inline constexpr Sel<void(id, id)> loadRequest_{"loadRequest:"};
// YBXBannerView. initWithAdSize: answers nil for a size the screen cannot take.
inline constexpr Sel<Ref<Object>(id, YBXAdSize)> initWithAdSize_{"initWithAdSize:"};
inline constexpr Sel<Ref<Object>(id, YBXAdSize, Point)> initWithAdSize_origin_{"initWithAdSize:origin:"};
inline constexpr Sel<Ref<Object>(id, Rect, YBXAdSize)> initWithFrame_adSize_{"initWithFrame:adSize:"};
inline constexpr Sel<YBXAdSize(id)> adSize{"adSize"};
inline constexpr Sel<void(id, YBXAdSize)> setAdSize_{"setAdSize:"};
inline constexpr Sel<Value(id)> adNetworkClassName{"adNetworkClassName"};
inline constexpr Sel<bool(id)> hasAutoRefreshed{"hasAutoRefreshed"};
inline constexpr Sel<Ref<Object>(id)> mediatedAdView{"mediatedAdView"};
// YBXBannerViewDelegate: an ad shown (each refresh too); a load failed; a
// click opens a screen over the app, which closes; a click leaves the app.
inline constexpr Sel<void(id, id)> adViewDidReceiveAd_{"adViewDidReceiveAd:"};
inline constexpr Sel<void(id, id, id)> adView_didFailToReceiveAdWithError_{"adView:didFailToReceiveAdWithError:"};
inline constexpr Sel<void(id, id)> adViewWillPresentScreen_{"adViewWillPresentScreen:"};
inline constexpr Sel<void(id, id)> adViewWillDismissScreen_{"adViewWillDismissScreen:"};
inline constexpr Sel<void(id, id)> adViewDidDismissScreen_{"adViewDidDismissScreen:"};
inline constexpr Sel<void(id, id)> adViewWillLeaveApplication_{"adViewWillLeaveApplication:"};
// YBXInterstitial: ready once interstitialDidReceiveAd: has come; presented once.
inline constexpr Sel<bool(id)> isReady{"isReady"};
inline constexpr Sel<void(id, id)> presentFromRootViewController_{"presentFromRootViewController:"};
inline constexpr Sel<bool(id)> hasBeenUsed{"hasBeenUsed"};
// YBXInterstitialDelegate, as the banner's.
inline constexpr Sel<void(id, id)> interstitialDidReceiveAd_{"interstitialDidReceiveAd:"};
inline constexpr Sel<void(id, id, id)> interstitial_didFailToReceiveAdWithError_{"interstitial:didFailToReceiveAdWithError:"};
inline constexpr Sel<void(id, id)> interstitialWillPresentScreen_{"interstitialWillPresentScreen:"};
inline constexpr Sel<void(id, id)> interstitialWillDismissScreen_{"interstitialWillDismissScreen:"};
inline constexpr Sel<void(id, id)> interstitialDidDismissScreen_{"interstitialDidDismissScreen:"};
inline constexpr Sel<void(id, id)> interstitialWillLeaveApplication_{"interstitialWillLeaveApplication:"};

// --- YBXRequest -------------------------------------------------------------------------------------
inline constexpr Sel<Value(id)> testDevices{"testDevices"};
inline constexpr Sel<void(id, Value)> setTestDevices_{"setTestDevices:"};
inline constexpr Sel<bool(id)> isTesting{"isTesting"};
inline constexpr Sel<void(id, bool)> setTesting_{"setTesting:"};
// 0 unknown, 1 male, 2 female.
inline constexpr Sel<long long(id)> gender{"gender"};
inline constexpr Sel<void(id, long long)> setGender_{"setGender:"};
inline constexpr Sel<Value(id)> birthday{"birthday"};
inline constexpr Sel<void(id, Value)> setBirthday_{"setBirthday:"};
inline constexpr Sel<void(id, long long, long long, long long)> setBirthdayWithMonth_day_year_{"setBirthdayWithMonth:day:year:"};
inline constexpr Sel<Ref<Object>(id)> location{"location"};
inline constexpr Sel<void(id, id)> setLocation_{"setLocation:"};
inline constexpr Sel<void(id, double, double, double)> setLocationWithLatitude_longitude_accuracy_{"setLocationWithLatitude:longitude:accuracy:"};
inline constexpr Sel<void(id, Value)> setLocationWithDescription_{"setLocationWithDescription:"};
inline constexpr Sel<Value(id)> keywords{"keywords"};
inline constexpr Sel<void(id, Value)> setKeywords_{"setKeywords:"};
inline constexpr Sel<void(id, Value)> addKeyword_{"addKeyword:"};
inline constexpr Sel<Value(id)> contentURL{"contentURL"};
inline constexpr Sel<void(id, Value)> setContentURL_{"setContentURL:"};
inline constexpr Sel<void(id, bool)> tagForChildDirectedTreatment_{"tagForChildDirectedTreatment:"};
// A bool number, or nil until the publisher sets it.
inline constexpr Sel<void(id, Value)> setChildDirectedTreatment_{"setChildDirectedTreatment:"};
inline constexpr Sel<void(id, id)> registerAdNetworkExtras_{"registerAdNetworkExtras:"};
inline constexpr Sel<Ref<Object>(id, id)> adNetworkExtrasFor_{"adNetworkExtrasFor:"};
inline constexpr Sel<void(id, id)> removeAdNetworkExtrasFor_{"removeAdNetworkExtrasFor:"};
inline constexpr Sel<Value(id)> additionalParameters{"additionalParameters"};
inline constexpr Sel<void(id, Value)> setAdditionalParameters_{"setAdditionalParameters:"};
inline constexpr Sel<Value(id)> mediationExtras{"mediationExtras"};
inline constexpr Sel<void(id, Value)> setMediationExtras_{"setMediationExtras:"};
// QRTExtras
inline constexpr Sel<Value(id)> publisherProvidedID{"publisherProvidedID"};
inline constexpr Sel<void(id, Value)> setPublisherProvidedID_{"setPublisherProvidedID:"};

// --- Native ads ---------------------------------------------------------------------------------
// YBXAdLoader, for ad type texts "1" (content) and "2" (app install); nil for another.
inline constexpr Sel<Ref<Object>(id, Value, id, Value)> initWithAdUnitID_rootViewController_adTypes_{"initWithAdUnitID:rootViewController:adTypes:"};
// YBXAdLoaderDelegate and its per-format protocols: one ad, its images loaded, or an error.
inline constexpr Sel<void(id, id, id)> adLoader_didFailToReceiveAdWithError_{"adLoader:didFailToReceiveAdWithError:"};
inline constexpr Sel<void(id, id, id)> adLoader_didReceiveNativeAppInstallAd_{"adLoader:didReceiveNativeAppInstallAd:"};
inline constexpr Sel<void(id, id, id)> adLoader_didReceiveNativeContentAd_{"adLoader:didReceiveNativeContentAd:"};
// The assets. Reading an asset's getter marks it shown. A click
// (performClickOnAsset:) and an impression (recordImpression) need every
// required asset shown first, else they only write a log line and do nothing:
//   app-install ad: headline, callToAction and icon;
//   content ad:     headline and body;
//   both, when the ad has an attribution icon (attributionIconURL, as
//   hasAttributionInformation says): attributionIcon too.
inline constexpr Sel<Value(id)> headline{"headline"};
inline constexpr Sel<Value(id)> body{"body"};
inline constexpr Sel<Value(id)> callToAction{"callToAction"};
inline constexpr Sel<Value(id)> advertiser{"advertiser"};
inline constexpr Sel<Value(id)> store{"store"};
inline constexpr Sel<Value(id)> price{"price"};
inline constexpr Sel<Value(id)> attributionText{"attributionText"};
inline constexpr Sel<Value(id)> starRating{"starRating"};  // a decimal number
inline constexpr Sel<Ref<Object>(id)> icon{"icon"};
inline constexpr Sel<Ref<Object>(id)> logo{"logo"};
inline constexpr Sel<Ref<Object>(id)> attributionIcon{"attributionIcon"};
inline constexpr Sel<Ref<Object>(id)> imageURL{"imageURL"};
inline constexpr Sel<Ref<Object>(id)> iconURL{"iconURL"};
inline constexpr Sel<Ref<Object>(id)> logoURL{"logoURL"};
inline constexpr Sel<Ref<Object>(id)> attributionIconURL{"attributionIconURL"};
inline constexpr Sel<bool(id)> hasAttributionInformation{"hasAttributionInformation"};
// (asset name, e.g. "callToAction")
inline constexpr Sel<void(id, Value)> performClickOnAsset_{"performClickOnAsset:"};
// Once, when the app shows the ad; QRTBannerView's with manual impressions.
inline constexpr Sel<void(id)> recordImpression{"recordImpression"};
// YBXNativeAdDelegate, as a banner's screens.
inline constexpr Sel<void(id, id)> nativeAdWillPresentScreen_{"nativeAdWillPresentScreen:"};
inline constexpr Sel<void(id, id)> nativeAdWillDismissScreen_{"nativeAdWillDismissScreen:"};
inline constexpr Sel<void(id, id)> nativeAdDidDismissScreen_{"nativeAdDidDismissScreen:"};
inline constexpr Sel<void(id, id)> nativeAdWillLeaveApplication_{"nativeAdWillLeaveApplication:"};

// --- The publisher variants: QRTBannerView, QRTInterstitial, QRTRawHTMLAd ---------------------------
// YBXAppEventDelegate: an event the creative sends, with its info text.
inline constexpr Sel<Ref<Object>(id)> appEventDelegate{"appEventDelegate"};
inline constexpr Sel<void(id, id)> setAppEventDelegate_{"setAppEventDelegate:"};
inline constexpr Sel<void(id, id, Value, Value)> adView_didReceiveAppEvent_withInfo_{"adView:didReceiveAppEvent:withInfo:"};
inline constexpr Sel<void(id, id, Value, Value)> interstitial_didReceiveAppEvent_withInfo_{"interstitial:didReceiveAppEvent:withInfo:"};
inline constexpr Sel<bool(id)> enableManualImpressions{"enableManualImpressions"};
inline constexpr Sel<void(id, bool)> setEnableManualImpressions_{"setEnableManualImpressions:"};
// YBXAdSizeDelegate (required): the banner takes another of its valid sizes.
inline constexpr Sel<Ref<Object>(id)> adSizeDelegate{"adSizeDelegate"};
inline constexpr Sel<void(id, id)> setAdSizeDelegate_{"setAdSizeDelegate:"};
inline constexpr Sel<void(id, id, YBXAdSize)> adView_willChangeAdSizeTo_{"adView:willChangeAdSizeTo:"};
inline constexpr Sel<Value(id)> validAdSizes{"validAdSizes"};
inline constexpr Sel<void(id, Value)> setValidAdSizes_{"setValidAdSizes:"};
// (pointers to sizes, the last one null)
inline constexpr Sel<void(id, const YBXAdSize* const*)> setValidAdSizesWithSizes_{"setValidAdSizesWithSizes:"};
inline constexpr Sel<void(id, YBXAdSize)> resize_{"resize:"};
inline constexpr Sel<Ref<Object>(id)> swipeDelegate{"swipeDelegate"};
inline constexpr Sel<void(id, id)> setSwipeDelegate_{"setSwipeDelegate:"};
// Custom rendering: the delegate may take the ad's HTML and render it.
inline constexpr Sel<Ref<Object>(id)> rawHTMLBannerViewDelegate{"rawHTMLBannerViewDelegate"};
inline constexpr Sel<void(id, id)> setRawHTMLBannerViewDelegate_{"setRawHTMLBannerViewDelegate:"};
inline constexpr Sel<bool(id, id, Value, id)> bannerView_shouldUseCustomRenderingForAdHTML_baseURL_{
    "bannerView:shouldUseCustomRenderingForAdHTML:baseURL:"};
inline constexpr Sel<void(id, id, id)> bannerView_renderRawHTMLAd_{"bannerView:renderRawHTMLAd:"};
inline constexpr Sel<bool(id)> customAdRenderingEnabled{"customAdRenderingEnabled"};
inline constexpr Sel<void(id, bool)> setCustomAdRenderingEnabled_{"setCustomAdRenderingEnabled:"};
inline constexpr Sel<Ref<Object>(id)> rawHTMLInterstitialDelegate{"rawHTMLInterstitialDelegate"};
inline constexpr Sel<void(id, id)> setRawHTMLInterstitialDelegate_{"setRawHTMLInterstitialDelegate:"};
inline constexpr Sel<bool(id, id, Value, id)> interstitial_shouldUseCustomRenderingForAdHTML_baseURL_{
    "interstitial:shouldUseCustomRenderingForAdHTML:baseURL:"};
// required
inline constexpr Sel<void(id, id, id)> interstitial_renderRawHTMLAd_{"interstitial:renderRawHTMLAd:"};
// QRTRawHTMLAd: the ad's HTML and base URL; what the app reports while it renders.
inline constexpr Sel<Ref<Object>(id, Value, id)> initWithAdHTML_adBaseURL_{"initWithAdHTML:adBaseURL:"};
inline constexpr Sel<Value(id)> adHTML{"adHTML"};
inline constexpr Sel<Ref<Object>(id)> adBaseURL{"adBaseURL"};
inline constexpr Sel<void(id)> recordClick{"recordClick"};
inline constexpr Sel<void(id, id)> finishedRenderingAdView_{"finishedRenderingAdView:"};

}  // namespace sel
}  // namespace adlib
