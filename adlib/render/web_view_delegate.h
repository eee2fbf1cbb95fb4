// YBXWebViewDelegate: the library's standard delegate of its web views. It
// decides each navigation a page attempts, turns creative messages into
// calls on its handlers (every handler gets every message, on the main
// queue in the order the page sent them; one no handler took becomes a
// library notification), hands the page's mail, SMS and other-app links to
// its opener (a frame's navigation loads in its frame or not at all), opens
// the publisher toolbar for the debug dialog, and announces page loads. The
// banner, web-app and browser delegates build on it. Main thread only.
#pragma once

#include <vector>

#include "adlib/foundation/selectors.h"
#include "platform/network/request.h"

namespace adlib {

inline constexpr const char* kYBXDidReceiveWebAction = "didReceiveWebAction";
inline constexpr const char* kYBXWebViewDidFinishLoad = "webViewDidFinishLoad";
inline constexpr const char* kYBXWebViewDidFailLoad = "webViewDidFailLoad";

namespace sel {
// The debug dialog's "Publisher Toolbar": the only way the toolbar opens.
inline constexpr Sel<void(id, id)> openPublisherToolbarForWebView_{"openPublisherToolbarForWebView:"};
}  // namespace sel

class YBXWebViewDelegate : public NSObject {
public:
    ~YBXWebViewDelegate() override;

    // What the navigation policy decided, before the URL is registered.
    struct Decision {
        bool allowed = false;
        // An http(s) main-frame page that this web view will show.
        bool registers = false;
    };

    void setUp();
    Decision decide(id webView, NSURLRequest* request, long long navigationType);
    // Opens the publisher toolbar on the page the web view shows.
    void openPublisherToolbar(id webView);
    // Registers the page of an allowed decision in the ad URL stash; answers whether it is allowed.
    static bool commit(const Decision& decision, id webView, NSURLRequest* request);
    void handlePMSGRequest(NSURLRequest* request, id webView);
    void didFinishLoad(id webView);
    void didFailLoad(id webView);

    Ref<Object> opener_;
    Ref<Object> openerPMSGHandler_;
    std::vector<Ref<Object>> pmsgHandlers_;
    bool hasLoadedAtLeastOnce_ = false;
    bool fileAccessAllowed_ = false;
};

// Whether a lower-case scheme begins with "http" (http, https and their kin).
bool beginsWithHTTP(const std::string& scheme);
// Whether the navigation loads the web view's page itself: its main document is
// its own URL. One that does not say is taken for a frame's.
bool isMainFrameNavigation(NSURLRequest* request);

void registerWebViewDelegateClass();

}  // namespace adlib
