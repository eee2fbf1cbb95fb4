// YBXOpener: carries out every destination a creative or a click leads to:
// the App Store sheet (at once or once the product has loaded), an in-app
// purchase, the in-app browser, a web app from a URL or from HTML, expansion
// of the creative's own web view, the mail and SMS composers, a calendar
// event, another app or Safari, and the publisher toolbar. Every opening
// passes the auto-click gate: when the server marked the ad as protected,
// nothing opens unless the user touched the ad's web view. Each web view
// delegate owns one; everything it points at is held weakly. It delegates
// for the sheets it shows. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "adlib/foundation/selectors.h"
#include "platform/network/url.h"

namespace adlib {

// How long a composer waits for its full-screen controller to appear before it asks again.
inline constexpr double kYBXComposerRetryDelay = 0.25;
// The largest side, in points, a creative may resize to, whatever it allows
// itself offscreen: past it no frame, page or bitmap is made for the ad.
inline constexpr double kYBXMaximumResizeSide = 4096;
// How many store sheets one ad may keep preloaded; an older one goes to the process's cache.
inline constexpr std::size_t kYBXPreloadedStoreSheetLimit = 4;

class YBXOpener : public NSObject {
public:
    // Hands the preloaded sheets that were never shown to the process's store-sheet cache.
    ~YBXOpener() override;

    bool shouldPerformOpenAction();
    // The gate of an opening that goes ahead: it spends the user's touch.
    bool admitOpening();
    bool checkStateWithParamter(const Value& object);
    void didOpen();
    void didOpenInApp();
    void didOpenExternalApp();

    // Never hands the app a URL that would run or read something inside it (javascript:, file:, data:).
    void openApp(NSURL* url);
    void openInAppStore(const Value& productID, NSURL* fallbackURL);
    void openInAppStoreWithProductID(const Value& productID, NSURL* fallbackURL, bool shouldWaitForFetch);
    Ref<Object> fetchInAppStoreForProductID(const Value& productID);
    void openInAppPurchase(const Value& productID, long long quantity, const Value& reportingURLStringFormats);
    void openBrowserToURL(NSURL* url, long long orientations);
    Ref<Object> overlayWithWebView(id webView, long long orientations, bool useCustomClose);
    // The MRAID resize: the creative takes the size at the offset from its
    // default place, lifted over the presenter's view with a close region at
    // the position (YBXMRAIDCustomClosePosition) that puts it back. Held to
    // MRAID 2.0's rules whatever sent it: at least 50 x 50, its close region
    // wholly on screen, and, unless it allows itself offscreen, moved to lie
    // within the presenter's view on screen or refused when larger; a refused
    // resize changes nothing and is logged.
    void resizeWebView(Size size, Point offset, long long customClosePosition, bool allowOffscreen);
    void openWebApp(NSURL* url, long long orientations, bool useCustomClose);
    void openWebAppWithHTML(const Value& html, long long orientations, bool useCustomClose);
    void expandToWebApp(long long orientations, bool useCustomClose);
    void openEmailComposer(NSURL* url);
    void openSmsComposer(NSURL* url);
    void presentComposerController(id composer);
    void openPublisherToolbar(const Value& adUnitID, const Value& adContent);
    void openCalendarWithDictionary(const Value& dictionary);

    WeakRef<Object> slot_;
    WeakRef<Object> delegate_;
    WeakRef<Object> viewController_;
    WeakRef<Object> webView_;
    Ref<NSURL> referringURL_;
    Value navigationURL_;
    bool autoClickProtected_ = false;
    bool didOpenAnotherApplication_ = false;
    // Store sheets this opener preloaded, by product ID, oldest first.
    using StoreSheets = std::vector<std::pair<std::string, Ref<Object>>>;
    StoreSheets cachedStoreProductViewController_;

private:
    // What an admitted opening goes on with, without asking the gate again.
    void leaveApp(NSURL* url);
    void showStoreSheetOnceLoaded(const Value& productID, NSURL* fallbackURL);
};

void registerOpenerClass();

}  // namespace adlib
