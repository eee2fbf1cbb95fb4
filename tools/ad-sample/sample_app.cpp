#include "tools/ad-sample/sample_app.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adlib/ads.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/error.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/frameworks/eventkit.h"
#include "platform/host/controlled_host.h"
#include "platform/host/user_actions.h"
#include "platform/network/curl_transport.h"
#include "platform/network/reachability.h"
#include "platform/uikit/application.h"
#include "platform/uikit/button.h"
#include "platform/uikit/graphics.h"
#include "platform/uikit/image.h"
#include "platform/uikit/image_view.h"
#include "platform/uikit/label.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/selectors.h"
#include "platform/uikit/touch.h"
#include "platform/uikit/view_controller.h"
#include "platform/uikit/window.h"
#include "platform/webkit/webkit_page_engine.h"
#include "platform/webkit/selectors.h"
#include "platform/webkit/web_view.h"
#include "tools/ad-sample/library_probe.h"

namespace rousa::sample {

using namespace platform;

namespace {

// The library's public selectors (adlib/ads.h) beside the platform's.
namespace sel = adlib::sel;

inline constexpr Sel<void(id, id)> loadBannerTapped_{"loadBannerTapped:"};
inline constexpr Sel<void(id, id)> loadInterstitialTapped_{"loadInterstitialTapped:"};
inline constexpr Sel<void(id, id)> showInterstitialTapped_{"showInterstitialTapped:"};
inline constexpr Sel<void(id, id)> loadAppInstallAdTapped_{"loadAppInstallAdTapped:"};
inline constexpr Sel<void(id, id)> loadContentAdTapped_{"loadContentAdTapped:"};
inline constexpr Sel<void(id, id)> nativeActionTapped_{"nativeActionTapped:"};
inline constexpr Sel<void(id, Value)> showSecondBanner_{"showSecondBanner:"};

constexpr const char* kLoadBanner = "Load banner";
constexpr const char* kLoadInterstitial = "Load interstitial";
constexpr const char* kShowInterstitial = "Show interstitial";
constexpr const char* kLoadAppInstallAd = "Load app-install ad";
constexpr const char* kLoadContentAd = "Load content ad";
constexpr double kScreenWidth = 320;
constexpr double kBannerTop = 20;
constexpr double kButtonsTop = 80;
constexpr double kButtonSpacing = 40;
constexpr double kNativeTop = 284;
constexpr double kNativeHeight = 80;
constexpr double kListTop = 452;
constexpr double kLineHeight = 18;

// What the library told the app: one delegate of both ads, each callback with
// the app's local time.
class SampleDelegate : public NSObject {
public:
    struct Callback {
        Date time;
        std::string name;
    };
    std::vector<Callback> callbacks;
};

// A native ad of one format: its loader, the ad last delivered and the view
// the app laid it out in.
struct NativePlace {
    const char* format;   // "app-install" or "content"
    const char* adType;   // the loader's type text
    double top;
    std::string unit;
    Ref<Object> loader;
    Ref<Object> ad;
    Ref<UIView> view;
};

// The screen: the banner, the buttons, the native ads, the list of callbacks.
class SampleViewController : public UIViewController {
public:
    Ref<Object> banner;
    Ref<Object> secondBanner;  // a standard banner at the bottom, once the app shows one
    Ref<Object> interstitial;
    Ref<SampleDelegate> delegate;
    Ref<UIView> list;
    std::string bannerUnit;
    adlib::YBXAdSize bannerSize = adlib::kYBXAdSizeSmartBannerPortrait;  // of the next load
    std::string interstitialUnit;
    NativePlace appInstall{"app-install", "2", kNativeTop};
    NativePlace content{"content", "1", kNativeTop + kNativeHeight + 4};
};

// The app's one screen, reached from its window as the simulator's finger would.
SampleViewController* screenController() {
    for (const auto& w : UIWindow::allWindows())
        if (auto* c = dynamic_cast<SampleViewController*>(sel::rootViewController(w.get()).get())) return c;
    return nullptr;
}

std::string timeText(Date d) {
    static Ref<NSCalendar>& calendar = *new Ref<NSCalendar>(NSCalendar::calendarWithIdentifier("gregorian"));
    auto c = calendar->components(d);
    return format("%02ld:%02ld:%02ld", static_cast<long>(c->hour), static_cast<long>(c->minute), static_cast<long>(c->second));
}

// Shows the latest callbacks that fit the list, newest last.
void showCallbacks(SampleViewController* c) {
    // A copy: each removal changes the list's subviews.
    for (const Ref<UIView>& old : std::vector<Ref<UIView>>(c->list->subviewList())) sel::removeFromSuperview(old.get());
    const auto& all = c->delegate->callbacks;
    const size_t fit = static_cast<size_t>(std::max(1.0, sel::frame(c->list.get()).height() / kLineHeight));
    size_t first = all.size() > fit ? all.size() - fit : 0;
    for (size_t i = first; i < all.size(); ++i) {
        auto label = UIView::make<UILabel>("UILabel", Rect(10, kLineHeight * static_cast<double>(i - first), kScreenWidth - 20, kLineHeight));
        sel::setText_(label.get(), Value(timeText(all[i].time) + " " + all[i].name));
        sel::addSubview_(c->list.get(), label.get());
    }
}

void heard(id self, std::string name) {
    auto* d = as<SampleDelegate>(self);
    d->callbacks.push_back({clock::now(), std::move(name)});
    if (SampleViewController* c = screenController(); c && c->delegate.get() == d) showCallbacks(c);
}

std::string withError(const char* name, id error) { return format("%s (code %lld)", name, sel::code(error)); }

// A banner's callback, named with " (banner 2)" when the second banner makes it.
void heardFromBanner(id self, id banner, std::string name) {
    if (SampleViewController* c = screenController(); c && c->secondBanner.get() == banner) name += " (banner 2)";
    heard(self, std::move(name));
}

// --- native ads, laid out by the app from their assets ----------------------------------------------

void addLabel(UIView* to, const Value& text, Rect frame) {
    if (!text.isString() || text.string().empty()) return;
    auto label = UIView::make<UILabel>("UILabel", frame);
    sel::setText_(label.get(), text);
    sel::addSubview_(to, label.get());
}

void addImage(UIView* to, const Ref<Object>& image, Rect frame) {
    if (!image) return;
    Ref<Object> view = sel::initWithImage_(alloc("UIImageView"), image.get());
    sel::setFrame_(view.get(), frame);
    sel::addSubview_(to, view.get());
}

// The call to action, a button that clicks the ad.
void addAction(UIView* to, id target, const Value& title, Rect frame) {
    if (!title.isString() || title.string().empty()) return;
    auto b = UIButton::buttonWithType(UIButtonTypeSystem);
    sel::setFrame_(b.get(), frame);
    sel::setTitle_forState_(b.get(), title, UIControlStateNormal);
    sel::addTarget_action_forControlEvents_(b.get(), target, nativeActionTapped_, UIControlEventTouchUpInside);
    sel::addSubview_(to, b.get());
}

// Icon, headline and body, rating, store and price, the image, the call to action.
void layOutAppInstallAd(UIView* v, id ad, id target) {
    addImage(v, sel::icon(ad), Rect(10, 2, 32, 32));
    addLabel(v, sel::headline(ad), Rect(50, 0, 260, kLineHeight));
    addLabel(v, sel::body(ad), Rect(50, kLineHeight, 260, kLineHeight));
    if (double stars = sel::starRating(ad).doubleValue(); stars > 0) addLabel(v, Value(format("%g stars", stars)), Rect(50, 36, 70, kLineHeight));
    addLabel(v, sel::store(ad), Rect(120, 36, 80, kLineHeight));
    addLabel(v, sel::price(ad), Rect(200, 36, 40, kLineHeight));
    addImage(v, sel::image(ad), Rect(10, 40, 32, 18));
    if (sel::hasAttributionInformation(ad)) {
        addLabel(v, sel::attributionText(ad), Rect(50, 58, 30, kLineHeight));
        addImage(v, sel::attributionIcon(ad), Rect(80, 60, 14, 14));
    }
    addAction(v, target, sel::callToAction(ad), Rect(240, 44, 70, 32));
}

// Logo, headline and body, advertiser and attribution, the image, the call to action.
void layOutContentAd(UIView* v, id ad, id target) {
    addImage(v, sel::logo(ad), Rect(10, 2, 32, 32));
    addLabel(v, sel::headline(ad), Rect(50, 0, 260, kLineHeight));
    addLabel(v, sel::body(ad), Rect(50, kLineHeight, 260, kLineHeight));
    addLabel(v, sel::advertiser(ad), Rect(50, 36, 100, kLineHeight));
    if (sel::hasAttributionInformation(ad)) {
        addLabel(v, sel::attributionText(ad), Rect(150, 36, 30, kLineHeight));
        addImage(v, sel::attributionIcon(ad), Rect(180, 38, 14, 14));
    }
    addImage(v, sel::image(ad), Rect(10, 40, 32, 18));
    addAction(v, target, sel::callToAction(ad), Rect(210, 44, 100, 32));
}

// Shows the ad in its place (replacing the one before) and, now that its
// assets are on the screen, records its impression.
void showNativeAd(SampleViewController* c, NativePlace& place, id ad) {
    if (place.view) sel::removeFromSuperview(place.view.get());
    place.ad = Ref<Object>(ad);
    sel::setDelegate_(ad, c->delegate.get());
    place.view = UIView::make<UIView>("UIView", Rect(0, place.top, kScreenWidth, kNativeHeight));
    if (&place == &c->appInstall) layOutAppInstallAd(place.view.get(), ad, c);
    else layOutContentAd(place.view.get(), ad, c);
    sel::addSubview_(sel::view(c).get(), place.view.get());
    sel::recordImpression(ad);
}

void receivedNativeAd(id self, const char* name, bool appInstall, id ad) {
    heard(self, name);
    if (SampleViewController* c = screenController()) showNativeAd(c, appInstall ? c->appInstall : c->content, ad);
}

void registerDelegate() {
    ClassBuilder<SampleDelegate>("AdSampleDelegate", "NSObject")
        .protocol("YBXAdLoaderDelegate")
        .protocol("YBXNativeAppInstallAdLoaderDelegate")
        .protocol("YBXNativeContentAdLoaderDelegate")
        .protocol("YBXNativeAdDelegate")
        .method(sel::adViewDidReceiveAd_, [](id self, id b) { heardFromBanner(self, b, "adViewDidReceiveAd:"); })
        .method(sel::adView_didFailToReceiveAdWithError_,
                [](id self, id b, id error) { heardFromBanner(self, b, withError("adView:didFailToReceiveAdWithError:", error)); })
        .method(sel::adViewWillPresentScreen_, [](id self, id b) { heardFromBanner(self, b, "adViewWillPresentScreen:"); })
        .method(sel::adViewWillDismissScreen_, [](id self, id b) { heardFromBanner(self, b, "adViewWillDismissScreen:"); })
        .method(sel::adViewDidDismissScreen_, [](id self, id b) { heardFromBanner(self, b, "adViewDidDismissScreen:"); })
        .method(sel::adViewWillLeaveApplication_, [](id self, id b) { heardFromBanner(self, b, "adViewWillLeaveApplication:"); })
        .method(sel::interstitialDidReceiveAd_, [](id self, id) { heard(self, "interstitialDidReceiveAd:"); })
        .method(sel::interstitial_didFailToReceiveAdWithError_,
                [](id self, id, id error) { heard(self, withError("interstitial:didFailToReceiveAdWithError:", error)); })
        .method(sel::interstitialWillPresentScreen_, [](id self, id) { heard(self, "interstitialWillPresentScreen:"); })
        .method(sel::interstitialWillDismissScreen_, [](id self, id) { heard(self, "interstitialWillDismissScreen:"); })
        .method(sel::interstitialDidDismissScreen_, [](id self, id) { heard(self, "interstitialDidDismissScreen:"); })
        .method(sel::interstitialWillLeaveApplication_, [](id self, id) { heard(self, "interstitialWillLeaveApplication:"); })
        .method(sel::adLoader_didReceiveNativeAppInstallAd_,
                [](id self, id, id ad) { receivedNativeAd(self, "adLoader:didReceiveNativeAppInstallAd:", true, ad); })
        .method(sel::adLoader_didReceiveNativeContentAd_,
                [](id self, id, id ad) { receivedNativeAd(self, "adLoader:didReceiveNativeContentAd:", false, ad); })
        .method(sel::adLoader_didFailToReceiveAdWithError_,
                [](id self, id, id error) { heard(self, withError("adLoader:didFailToReceiveAdWithError:", error)); })
        .method(sel::nativeAdWillPresentScreen_, [](id self, id) { heard(self, "nativeAdWillPresentScreen:"); })
        .method(sel::nativeAdWillDismissScreen_, [](id self, id) { heard(self, "nativeAdWillDismissScreen:"); })
        .method(sel::nativeAdDidDismissScreen_, [](id self, id) { heard(self, "nativeAdDidDismissScreen:"); })
        .method(sel::nativeAdWillLeaveApplication_, [](id self, id) { heard(self, "nativeAdWillLeaveApplication:"); });
}

Ref<UIButton> button(id target, const char* title, double y, SEL action) {
    auto b = UIButton::buttonWithType(UIButtonTypeSystem);
    sel::setFrame_(b.get(), Rect(20, y, kScreenWidth - 40, 36));
    sel::setTitle_forState_(b.get(), Value(title), UIControlStateNormal);
    sel::addTarget_action_forControlEvents_(b.get(), target, action, UIControlEventTouchUpInside);
    return b;
}

Ref<Object> newRequest() { return sel::init(alloc("YBXRequest")); }

void loadScreen(id self) {
    auto* c = as<SampleViewController>(self);
    Rect bounds = UIScreen::mainScreen()->bounds();
    auto root = UIView::make<UIView>("UIView", bounds);
    sel::setAutoresizingMask_(root.get(), UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    c->delegate = as<SampleDelegate>(newObject("AdSampleDelegate"));

    // A smart banner takes the screen's width, in portrait and in landscape.
    c->banner = sel::initWithAdSize_(alloc("YBXBannerView"), adlib::kYBXAdSizeSmartBannerPortrait);
    Rect frame = sel::frame(c->banner.get());
    sel::setFrame_(c->banner.get(), Rect(0, kBannerTop, frame.width(), frame.height()));
    sel::setRootViewController_(c->banner.get(), self);
    sel::setDelegate_(c->banner.get(), c->delegate.get());
    sel::addSubview_(root.get(), c->banner.get());

    const std::pair<const char*, SEL> buttons[] = {{kLoadBanner, loadBannerTapped_},
                                                   {kLoadInterstitial, loadInterstitialTapped_},
                                                   {kShowInterstitial, showInterstitialTapped_},
                                                   {kLoadAppInstallAd, loadAppInstallAdTapped_},
                                                   {kLoadContentAd, loadContentAdTapped_}};
    double y = kButtonsTop;
    for (const auto& [title, action] : buttons) {
        sel::addSubview_(root.get(), button(self, title, y, action).get());
        y += kButtonSpacing;
    }
    c->list = UIView::make<UIView>("UIView", Rect(0, kListTop, bounds.width(), bounds.height() - kListTop));
    sel::addSubview_(root.get(), c->list.get());
    sel::setView_(self, root.get());
}

// A second banner, of the standard size, at the bottom of the screen, loaded
// for the ad unit; the list of callbacks makes room for it. It lies behind the
// app's other views, so that the first banner stays the ad in front.
void showSecondBanner(id self, Value unit) {
    auto* c = as<SampleViewController>(self);
    if (!c->secondBanner) {
        Ref<Object> root = sel::view(c);
        const Rect bounds = sel::bounds(root.get());
        c->secondBanner = sel::initWithAdSize_(alloc("YBXBannerView"), adlib::kYBXAdSizeBanner);
        const Size size = sel::frame(c->secondBanner.get()).size;
        const double top = bounds.height() - size.height;
        sel::setFrame_(c->secondBanner.get(), Rect((bounds.width() - size.width) / 2, top, size.width, size.height));
        sel::setAutoresizingMask_(c->secondBanner.get(), UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleLeftMargin |
                                                             UIViewAutoresizingFlexibleRightMargin);
        sel::setRootViewController_(c->secondBanner.get(), self);
        sel::setDelegate_(c->secondBanner.get(), c->delegate.get());
        sel::insertSubview_atIndex_(root.get(), c->secondBanner.get(), 0);
        const Rect list = sel::frame(c->list.get());
        sel::setFrame_(c->list.get(), Rect(list.x(), list.y(), list.width(), top - list.y()));
        showCallbacks(c);
    }
    sel::setAdUnitID_(c->secondBanner.get(), unit);
    adlib::sel::loadRequest_(c->secondBanner.get(), newRequest().get());
}

// Each load of a format takes a loader of its own for the ad unit asked.
void loadNativeAd(SampleViewController* c, NativePlace& place) {
    place.loader = sel::initWithAdUnitID_rootViewController_adTypes_(alloc("YBXAdLoader"), Value(place.unit), c,
                                                                      Value::array({Value(place.adType)}));
    if (!place.loader) return;
    sel::setDelegate_(place.loader.get(), c->delegate.get());
    adlib::sel::loadRequest_(place.loader.get(), newRequest().get());
}

void registerScreen() {
    ClassBuilder<SampleViewController>("AdSampleViewController", "UIViewController")
        .method(sel::loadView, &loadScreen)
        .method(loadBannerTapped_,
                [](id self, id) {
                    auto* c = as<SampleViewController>(self);
                    if (!adlib::YBXAdSizesEqual(adlib::sel::adSize(c->banner.get()), c->bannerSize)) {
                        const Point origin = sel::frame(c->banner.get()).origin;
                        adlib::sel::setAdSize_(c->banner.get(), c->bannerSize);
                        const Size size = sel::frame(c->banner.get()).size;
                        sel::setFrame_(c->banner.get(), Rect(origin.x, origin.y, size.width, size.height));
                    }
                    sel::setAdUnitID_(c->banner.get(), Value(c->bannerUnit));
                    adlib::sel::loadRequest_(c->banner.get(), newRequest().get());
                })
        .method(loadInterstitialTapped_,
                [](id self, id) {
                    // An interstitial is shown once: each load takes a new one.
                    auto* c = as<SampleViewController>(self);
                    c->interstitial = newObject("YBXInterstitial");
                    sel::setDelegate_(c->interstitial.get(), c->delegate.get());
                    sel::setAdUnitID_(c->interstitial.get(), Value(c->interstitialUnit));
                    adlib::sel::loadRequest_(c->interstitial.get(), newRequest().get());
                })
        .method(showInterstitialTapped_,
                [](id self, id) {
                    auto* c = as<SampleViewController>(self);
                    if (c->interstitial && sel::isReady(c->interstitial.get()))
                        sel::presentFromRootViewController_(c->interstitial.get(), self);
                })
        // A smart banner's size follows the orientation: the app tells the banner as the interface turns.
        .method(sel::willRotateToInterfaceOrientation_duration_,
                [](id self, long long orientation, double) {
                    const bool landscape = orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight;
                    adlib::sel::setAdSize_(as<SampleViewController>(self)->banner.get(),
                                           landscape ? adlib::kYBXAdSizeSmartBannerLandscape : adlib::kYBXAdSizeSmartBannerPortrait);
                })
        .method(showSecondBanner_, &showSecondBanner)
        .method(loadAppInstallAdTapped_, [](id self, id) { loadNativeAd(as<SampleViewController>(self), as<SampleViewController>(self)->appInstall); })
        .method(loadContentAdTapped_, [](id self, id) { loadNativeAd(as<SampleViewController>(self), as<SampleViewController>(self)->content); })
        .method(nativeActionTapped_, [](id self, id sender) {
            auto* c = as<SampleViewController>(self);
            auto* button = dynamic_cast<UIView*>(sender);
            for (NativePlace* place : {&c->appInstall, &c->content})
                if (button && place->view && place->ad && button->isDescendantOf(place->view.get()))
                    sel::performClickOnAsset_(place->ad.get(), Value("callToAction"));
        });
}

class SampleAppDelegate : public NSObject {
public:
    Ref<UIWindow> window;
};

void registerAppDelegate() {
    ClassBuilder<SampleAppDelegate>("AdSampleAppDelegate", "NSObject")
        .method(sel::application_didFinishLaunchingWithOptions_, [](id self, id, Value) {
            auto* d = as<SampleAppDelegate>(self);
            d->window = UIView::make<UIWindow>("UIWindow", UIScreen::mainScreen()->bounds());
            Ref<Object> screen = sel::init(alloc("AdSampleViewController"));
            sel::setRootViewController_(d->window.get(), screen.get());
            sel::makeKeyAndVisible(d->window.get());
            return true;
        });
}

// The real transport, counting the loads it starts, so that the simulator
// knows when the app's loads have ended. While the device has no network a
// load fails as the platform's does, on the next turn of the main loop.
class WatchedTransport : public Transport {
public:
    LoadId start(NSURLRequest* request, std::shared_ptr<TransportClient> client) override {
        ++started;
        if (network::connectivity() != network::Connectivity::none) return curl.start(request, std::move(client));
        const LoadId offline = kOffline | ++offlineLoads;
        RunLoop::main().post([this, offline, client = std::move(client)] {
            if (cancelledOffline.erase(offline) == 0) client->transportFailed(NSURLErrorNotConnectedToInternet);
        });
        return offline;
    }
    void cancel(LoadId load) override {
        if (load & kOffline) cancelledOffline.insert(load);
        else curl.cancel(load);
    }

    CurlTransport curl;
    std::atomic<unsigned long long> started = 0;

private:
    static constexpr LoadId kOffline = LoadId{1} << 63;
    // Main thread only, as start and cancel are.
    LoadId offlineLoads = 0;
    std::set<LoadId> cancelledOffline;
};

WatchedTransport*& watched() {
    static WatchedTransport* t = nullptr;
    return t;
}

// --- what the simulator does and reads ---------------------------------------------------------

SampleViewController& requireScreen() {
    SampleViewController* c = screenController();
    if (!c) throw std::runtime_error("the app shows no screen");
    sel::view(c);
    return *c;
}

// The web views of the ads on screen, front first.
void webViewsIn(UIView* v, std::vector<Ref<UIWebView>>& out) {
    if (v->hidden_ || v->alpha_ < kHitTestMinimumAlpha) return;
    std::vector<Ref<UIView>> subs = v->subviewList();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) webViewsIn(it->get(), out);
    if (auto* w = dynamic_cast<UIWebView*>(v); w && v->frameValue().width() > 0 && v->frameValue().height() > 0) out.emplace_back(w);
}

Ref<UIWebView> adInFront() {
    std::vector<Ref<UIWebView>> found;
    // What is presented over the screen is in front of it, the last presented first.
    std::vector<Ref<Object>> presented;
    if (SampleViewController* c = screenController())
        for (Ref<Object> p = sel::presentedViewController(c); p; p = sel::presentedViewController(p.get())) presented.insert(presented.begin(), p);
    for (const auto& p : presented)
        if (auto* v = dynamic_cast<UIView*>(sel::view(p.get()).get())) webViewsIn(v, found);
    for (const auto& w : UIWindow::visibleWindowsFrontToBack()) webViewsIn(w.get(), found);
    return found.empty() ? nullptr : found.front();
}

// The page's words in document order, without scripts and styles: an
// element's text is its words joined by single spaces (white space folded,
// none at the ends). One walk, without recursion, reads them all; given
// `want`, it also finds the innermost element whose text that is, looking at
// an element's words only when their length is the text's, so reading or
// searching a page takes time in step with its size however deep it nests.
constexpr const char* kReadWords = R"JS(
function readWords(root, want) {
  var words = [], at = [], size = 0, open = [], found = null;
  var walk = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, { acceptNode: function (n) {
    return n.nodeType === 1 && /^(script|style)$/i.test(n.tagName) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT; } });
  function close(parent) {
    while (open.length && open[open.length - 1].node !== parent) {
      var e = open.pop(), last = words.length - 1;
      if (found || want === undefined || e.first > last) continue;
      if (at[last] + words[last].length - at[e.first] === want.length && words.slice(e.first).join(' ') === want) found = e.node;
    }
  }
  for (var n = walk.currentNode; n; n = walk.nextNode()) {
    close(n.parentNode);
    if (n.nodeType === 1) { open.push({ node: n, first: words.length }); continue; }
    (n.nodeValue.match(/\S+/g) || []).forEach(function (w) {
      if (words.length) size += 1;
      at.push(size);
      words.push(w);
      size += w.length;
    });
  }
  close(null);
  return { text: words.join(' '), found: found };
}
)JS";

std::string shownText(UIWebView* w) {
    Value text = sel::stringByEvaluatingJavaScriptFromString_(
        w, Value(std::string("(function () {") + kReadWords + " return document.body ? readWords(document.body).text : ''; })()"));
    return text.stringOr("");
}

// `["text"]`, for splicing into a script.
std::string jsonArrayOf(const std::string& text) {
    const Data json = NSJSONSerialization::dataWithJSONObject(Value::array({Value(text)}), 0).data();
    return std::string(json.begin(), json.end());
}

constexpr std::string_view kCssPrefix = "css:";

// A finger on the ad's element, then a click on it: the innermost element
// showing `text`, the one "css:SELECTOR" finds, or without a text the ad's
// first link. The finger lands at the centre of the element's box as WebKit
// lays the page out, where hit testing sends it. "" when done, else why not.
std::string tapAd(const std::string& text) {
    Ref<UIWebView> ad = adInFront();
    if (!ad) return "no ad on the screen";
    const bool css = text.starts_with(kCssPrefix);
    const std::string selector = css ? text.substr(kCssPrefix.size()) : "";
    const std::string target =
        css            ? "function target() { return document.querySelector(" + jsonArrayOf(selector) + "[0]); }"
        : text.empty() ? "function target() { return document.querySelector('a'); }"
                       : std::string(kReadWords) + "function target() { return document.body ? readWords(document.body, " +
                             jsonArrayOf(text) + "[0]).found : null; }";
    const std::string box = sel::stringByEvaluatingJavaScriptFromString_(
                                ad.get(), Value("(function () {" + target + " var e; try { e = target(); } catch (x) { return 'bad'; }"
                                                " if (!e) return 'none'; var r = e.getBoundingClientRect();"
                                                " return [r.left, r.top, r.width, r.height].join(' '); })()"))
                                .stringOr("");
    const std::string named = css ? "\"" + selector + "\"" : text.empty() ? "link" : "\"" + text + "\"";
    if (box.empty()) return "the ad's page does not answer";
    if (box == "bad") return "\"" + selector + "\" is no CSS selector the ad's page takes";
    if (box == "none") return css ? "nothing in the ad matches " + named : text.empty() ? "the ad has no link" : "the ad shows no " + named;
    double x = 0, y = 0, width = 0, height = 0;
    std::istringstream in(box);
    if (!(in >> x >> y >> width >> height) || !(width > 0 && height > 0)) return "the ad's " + named + " takes no room";
    const Point centre{x + width / 2, y + height / 2};
    if (centre.x < 0 || centre.y < 0 || centre.x > ad->bounds_.width() || centre.y > ad->bounds_.height())
        return "the ad's " + named + " lies outside the ad";
    Ref<UIView> hit = touch::tap(ad->toScreen(centre));
    if (!hit) return "the ad takes no touch";
    // A view over the ad there (the library's close region) took the touch.
    if (hit.get() != ad.get() && !hit->isDescendantOf(ad.get())) return "";
    // As a finger's tap reaches a page: touchstart and touchend where the
    // page listens for them, then (unless it cancelled them) the mouse's
    // events and the click. The page runs on WebKit without a touch screen,
    // so the touch events are made by script.
    Value clicked = sel::stringByEvaluatingJavaScriptFromString_(
        ad.get(), Value("(function () {" + target + " var e = target(); if (!e) return 'no';"
                        " var x = " + std::to_string(centre.x) + ", y = " + std::to_string(centre.y) + ";"
                        " function touch(type) { var t = {identifier: 1, target: e, clientX: x, clientY: y, pageX: x, pageY: y,"
                        " screenX: x, screenY: y}; var ev;"
                        " try { var real = new Touch(t); ev = new TouchEvent(type, {bubbles: true, cancelable: true,"
                        " touches: type == 'touchend' ? [] : [real], targetTouches: type == 'touchend' ? [] : [real], changedTouches: [real]}); }"
                        " catch (x) { ev = new Event(type, {bubbles: true, cancelable: true}); ev.touches = type == 'touchend' ? [] : [t];"
                        " ev.targetTouches = ev.touches; ev.changedTouches = [t]; }"
                        " return e.dispatchEvent(ev); }"
                        " function mouse(type) { return e.dispatchEvent(new MouseEvent(type, {bubbles: true, cancelable: true, view: window,"
                        " clientX: x, clientY: y, screenX: x, screenY: y, button: 0})); }"
                        " var go = touch('touchstart'); go = touch('touchend') && go; if (!go) return 'yes';"
                        " if (!e.isConnected) return 'yes'; mouse('mousedown'); mouse('mouseup'); e.click(); return 'yes'; })()"));
    if (clicked != Value("yes")) return "the ad's " + named + " went before the click";
    return "";
}

std::string tapButton(const char* title) { return host::tapItemShowing(title); }

// What the ad in front shows, as an app takes a picture of a view: its layer
// rendered into an image of its size, one pixel a point, written to `file`
// as a PNG. "" when written, else why not.
std::string snapshotAd(const std::string& file) {
    Ref<UIWebView> ad = adInFront();
    if (!ad) return "no ad on the screen";
    UIGraphicsBeginImageContextWithOptions(ad->bounds_.size, false, 1);
    sel::renderInContext_(sel::layer(ad.get()), UIGraphicsGetCurrentContext().get());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const Value png = UIImagePNGRepresentation(image.get());
    if (!png) return "the ad draws no picture";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + file + ": " + std::strerror(errno);
    out.write(reinterpret_cast<const char*>(png.data().data()), static_cast<std::streamsize>(png.data().size()));
    out.close();
    return out ? "" : "cannot write " + file;
}

Value state() {
    SampleViewController& c = requireScreen();
    Value::Array callbacks;
    for (const auto& cb : c.delegate->callbacks)
        callbacks.push_back(Value(Value::Dictionary{{"time", Value(cb.time)}, {"name", Value(cb.name)}}));
    Value::Dictionary out{{"callbacks", Value(std::move(callbacks))}};
    if (Ref<UIWebView> ad = adInFront()) {
        out["ad"] = Value(shownText(ad.get()));
        Rect frame = ad->frameValue();
        out["adSize"] = Value(format("%gx%g", frame.width(), frame.height()));
    }
    Value::Array opened;
    for (const Value& url : UIApplication::sharedApplication()->openedURLs_)
        if (auto* u = dynamic_cast<NSURL*>(url.object())) opened.push_back(Value(u->absoluteString()));
    out["opened"] = Value(std::move(opened));
    // What is presented over the screen, by its class: the browser, a sheet, the interstitial.
    Value::Array presented;
    for (Ref<Object> p = sel::presentedViewController(&c); p; p = sel::presentedViewController(p.get()))
        presented.push_back(Value(object_getClass(p.get())->name()));
    out["presented"] = Value(std::move(presented));
    // What each native ad's view shows: its texts in reading order, its images by their size.
    Value::Dictionary natives;
    for (const NativePlace* place : {&c.appInstall, &c.content}) {
        if (!place->view) continue;
        Value::Array texts, images;
        for (const auto& sub : place->view->subviewList()) {
            if (auto* label = dynamic_cast<UILabel*>(sub.get())) texts.push_back(label->text_);
            else if (dynamic_cast<UIButton*>(sub.get())) texts.push_back(sel::currentTitle(sub.get()));
            else if (auto* image = dynamic_cast<UIImageView*>(sub.get())) {
                Size size = sel::size(image->image_.get());
                images.push_back(Value(format("%gx%g", size.width, size.height)));
            }
        }
        natives[place->format] = Value(Value::Dictionary{{"texts", Value(std::move(texts))}, {"images", Value(std::move(images))}});
    }
    out["natives"] = Value(std::move(natives));
    Rect bannerFrame = sel::frame(c.banner.get());
    out["banner"] = Value(format("%gx%g", bannerFrame.width(), bannerFrame.height()));
    if (auto* second = dynamic_cast<UIView*>(c.secondBanner.get())) {
        Rect frame = second->frameValue();
        Value::Dictionary banner2{{"size", Value(format("%gx%g", frame.width(), frame.height()))},
                                  {"slotState", Value(bannerSlotState(second))}};
        std::vector<Ref<UIWebView>> shown;
        webViewsIn(second, shown);
        if (!shown.empty()) banner2["ad"] = Value(shownText(shown.front().get()));
        out["banner2"] = Value(std::move(banner2));
    }
    // Not the app's business, but what the simulator prints.
    if (const long long slotState = bannerSlotState(c.banner.get()); slotState >= 0) out["slotState"] = Value(slotState);
    return Value(std::move(out));
}

// Runs the app's main loop until its loads have ended (but for `held` ones
// the server keeps waiting), its web views' pages have come in, the queues
// are idle and nothing new started for a moment; false when that took longer
// than `realTimeout`. The virtual clock does not move meanwhile.
Value settle(long long held, double realTimeout) {
    WatchedTransport* t = watched();
    if (!t) return Value(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeout);
    auto remaining = [&] { return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count(); };
    auto idle = [&] {
        return t->curl.activeLoads() <= static_cast<size_t>(held) && dispatch::outstandingBlocks() == 0 && !UIWebView::anyLoading();
    };
    while (remaining() > 0) {
        if (!RunLoop::main().runUntil(idle, remaining())) return Value(false);
        const unsigned long long before = t->started;
        RunLoop::main().runUntil([] { return false; }, 0.03);
        if (t->started == before && idle()) return Value(true);
    }
    return Value(false);
}

}  // namespace

void registerSampleApp() {
    adlib::registerClasses();
    registerDelegate();
    registerScreen();
    registerAppDelegate();
    auto transport = std::make_shared<WatchedTransport>();
    watched() = transport.get();
    network::setTransport(transport);
    webkit::WebKitPageEngine::install();
    // The calendar asks the user, whose finger the simulator is.
    eventkit::setAccessPromptShown(true);
}

void registerSampleCommands() {
    host::registerCommand("ad-load-banner", [](const Value& a) {
        SampleViewController& c = requireScreen();
        c.bannerUnit = a["unit"].string();
        // "300x250": a banner of that size; none: the smart banner.
        double width = 0, height = 0;
        c.bannerSize = std::sscanf(a["size"].stringOr("").c_str(), "%lfx%lf", &width, &height) == 2
                           ? adlib::YBXAdSizeFromCGSize(Size(width, height))
                           : adlib::kYBXAdSizeSmartBannerPortrait;
        return Value(tapButton(kLoadBanner));
    });
    host::registerCommand("ad-load-interstitial", [](const Value& a) {
        requireScreen().interstitialUnit = a["unit"].string();
        return Value(tapButton(kLoadInterstitial));
    });
    host::registerCommand("ad-load-native", [](const Value& a) {
        SampleViewController& c = requireScreen();
        const bool appInstall = a["format"].string() == c.appInstall.format;
        (appInstall ? c.appInstall : c.content).unit = a["unit"].string();
        return Value(tapButton(appInstall ? kLoadAppInstallAd : kLoadContentAd));
    });
    host::registerCommand("ad-show-banner-2", [](const Value& a) {
        showSecondBanner_(&requireScreen(), a["unit"]);
        return Value("");
    });
    host::registerCommand("ad-show-interstitial", [](const Value&) { return Value(tapButton(kShowInterstitial)); });
    host::registerCommand("ad-tap", [](const Value& a) { return Value(tapAd(a["text"].stringOr(""))); });
    host::registerCommand("ad-snapshot", [](const Value& a) { return Value(snapshotAd(a["file"].string())); });
    host::registerCommand("ad-rotate", [](const Value& a) {
        uikit::rotateDevice(a["landscape"].boolValue() ? UIInterfaceOrientationLandscapeLeft : UIInterfaceOrientationPortrait);
        return Value("");
    });
    host::registerCommand("ad-background", [](const Value&) {
        lifecycle::enterBackground();
        return Value("");
    });
    host::registerCommand("ad-foreground", [](const Value&) {
        lifecycle::becomeActive();
        return Value("");
    });
    host::registerCommand("ad-network", [](const Value& a) {
        network::setConnectivity(a["online"].boolValue() ? network::Connectivity::wifi : network::Connectivity::none);
        return Value("");
    });
    host::registerCommand("ad-state", [](const Value&) { return state(); });
    host::registerCommand("ad-settle", [](const Value& a) { return settle(a["held"].integerValue(), a["timeout"].doubleValue(1.0)); });
}

}  // namespace rousa::sample
