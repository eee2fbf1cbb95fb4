// The ad library's selectors: the platform's, the public ones an app uses
// (adlib/ads.h), and those of the library's own classes and of the ybx_
// methods it adds to platform classes, each declared once with its
// signature. ':' is written '_'.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/error.h"
#include "platform/frameworks/selectors.h"
#include "platform/network/url.h"
#include "platform/uikit/selectors.h"
#include "adlib/ads.h"

namespace adlib {
using namespace platform;

namespace sel {
using namespace platform::sel;

// A request as the errors see it (YBXRequest): its URL parameters, a dictionary or nil.
inline constexpr Sel<Value(id)> parameters{"parameters"};

// --- YBXWebView: the wrapper around the inner UIWebView ---------------------------------------
inline constexpr Sel<Ref<Object>(id)> webView{"webView"};
// Read with no argument and written by the setter that follows. As throughout, each colon of a
// selector text becomes one trailing underscore of the C++ name, so a one-argument setter's name
// ends in one '_'.
inline constexpr Sel<bool(id)> optoraUnloadPingReceived{"optoraUnloadPingReceived"};
inline constexpr Sel<void(id, bool)> setOptoraUnloadPingReceived_{"setOptoraUnloadPingReceived:"};

// --- YBXPMSGHandler: creative message handlers --------------------------------------------------
// (class) message name -> operation name, the table of a handler class.
inline constexpr Sel<Value(id)> actionSelectorDictionary{"actionSelectorDictionary"};
// Instance init that takes the handler table as one Value. That is the same kind of value the
// class-level actionSelectorDictionary above answers, and the new handler comes back as an object
// reference.
inline constexpr Sel<Ref<Object>(id, Value)> initWithActionSelectorDictionary_{"initWithActionSelectorDictionary:"};
// The instance's own table, answered as a Value rather than as a typed collection.
inline constexpr Sel<Value(id)> actionSelectors{"actionSelectors"};
// (URL request, web view) whether the handler took the message.
inline constexpr Sel<bool(id, id, id)> handleRequest_webView_{"handleRequest:webView:"};

// --- YBXSDKCoreWebView: the hidden SDK-core page ---------------------------------------------------
// The page's "state" and "setState:" (a gesture recognizer's state is unsigned).
inline constexpr Sel<long long(id)> SDKCoreWebView_state{"state"};
// Signed, like YBXSlot_setState_ in the slot group, whose selector text is also setState:. The
// prefixes on the C++ names keep the two typed declarations apart from each other and from the
// platform's unsigned gesture-recognizer state.
inline constexpr Sel<void(id, long long)> SDKCoreWebView_setState_{"setState:"};
// A bool property pair. The setter keeps the getter's 'has' prefix, so its text is
// setHasSDKCoreLoadedAtLeastOnce:.
inline constexpr Sel<bool(id)> hasSDKCoreLoadedAtLeastOnce{"hasSDKCoreLoadedAtLeastOnce"};
inline constexpr Sel<void(id, bool)> setHasSDKCoreLoadedAtLeastOnce_{"setHasSDKCoreLoadedAtLeastOnce:"};
// Takes no argument and answers nothing, so its outcome cannot come back through the send itself.
inline constexpr Sel<void(id)> refreshSDKCore{"refreshSDKCore"};
// The observer goes in as id. removeObserver_ on the next line takes the same kind of argument to
// take it out again.
inline constexpr Sel<void(id, id)> addObserverForOneTimeNotification_{"addObserverForOneTimeNotification:"};
inline constexpr Sel<void(id, id)> removeObserver_{"removeObserver:"};
// A broadcast with no argument and so no colon in its text; the string is split over two source
// lines only for width.
inline constexpr Sel<void(id)> notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished{
    "notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished"};
// The command is a std::string, not a Value, so a sender cannot pass nil here the way it can for
// the Value texts elsewhere.
inline constexpr Sel<void(id, std::string)> executeJavaScriptCommand_{"executeJavaScriptCommand:"};
// Two distinct selectors with no argument and no result. Their names differ only in the first word
// (execute and dispatch), so a send must name the intended one.
inline constexpr Sel<void(id)> executePendingJavaScriptCommands{"executePendingJavaScriptCommands"};
inline constexpr Sel<void(id)> dispatchPendingJavaScriptCommands{"dispatchPendingJavaScriptCommands"};
// Answers the page's handler as an object reference; the handler's own actions and delegate calls
// follow in the next group.
inline constexpr Sel<Ref<Object>(id)> SDKCorePMSGHandler{"SDKCorePMSGHandler"};
// YBXSDKCoreWebViewNotification: a load attempt of the page has ended.
inline constexpr Sel<void(id, id)> didFinishLoadingSDKCoreInSDKCoreWebView_{"didFinishLoadingSDKCoreInSDKCoreWebView:"};

// --- YBXSDKCorePMSGHandler and its delegate ------------------------------------------------------------
inline constexpr Sel<void(id, Value)> didReceiveloadAdURLAction_{"didReceiveloadAdURLAction:"};
// Like the other actions of this handler, it takes the message's parameters as one Value.
inline constexpr Sel<void(id, Value)> didReceiveLoadAdAction_{"didReceiveLoadAdAction:"};
inline constexpr Sel<void(id, Value)> didReceiveInvalidAdRequestAction_{"didReceiveInvalidAdRequestAction:"};
// The lowercase 'l' after didReceive is part of the selector text, here and in
// didReceiveloadAdURLAction: above. A send spelled with a capital L names a different selector.
inline constexpr Sel<void(id, Value)> didReceiveloadSDKConstantsAction_{"didReceiveloadSDKConstantsAction:"};
// (handler, parameters, request id)
inline constexpr Sel<void(id, id, Value, Value)> SDKCorePMSGHandler_loadAdParameters_requestID_{
    "SDKCorePMSGHandler:loadAdParameters:requestID:"};
// (handler, YBXAd, headers or nil, request id)
inline constexpr Sel<void(id, id, id, Value, Value)> SDKCorePMSGHandler_loadAd_headers_requestID_{
    "SDKCorePMSGHandler:loadAd:headers:requestID:"};
// The handler comes first and the constants follow as one Value: two arguments after the receiver,
// two colons in the text.
inline constexpr Sel<void(id, id, Value)> SDKCorePMSGHandler_loadSDKConstants_{"SDKCorePMSGHandler:loadSDKConstants:"};
// Same argument order as the load-parameters delegate call above: handler, then the parameters
// Value, then the request-id Value.
inline constexpr Sel<void(id, id, Value, Value)> SDKCorePMSGHandler_didReceiveInvalidAdParameters_requestID_{
    "SDKCorePMSGHandler:didReceiveInvalidAdParameters:requestID:"};

// --- YBXSDKCoreController and its requesters (YBXSDKCoreControllerDelegate) ---------------------------
inline constexpr Sel<void(id, id)> buildAdURL_{"buildAdURL:"};
// Takes nothing, so which page counts as active is left to the controller rather than chosen by
// the caller.
inline constexpr Sel<void(id)> refreshActiveWebViewSDKCore{"refreshActiveWebViewSDKCore"};
// The requester goes in as id and is expected to answer the YBXSDKCoreControllerDelegate selectors
// declared further down, such as requestParameters and setRequestID:.
inline constexpr Sel<void(id, id)> asynchronouslyRequestURLForDelegate_{"asynchronouslyRequestURLForDelegate:"};
// (parameters) JSON text, or nil.
inline constexpr Sel<Value(id, Value)> adRequestParameterJSONFromParameters_{"adRequestParameterJSONFromParameters:"};
inline constexpr Sel<void(id)> observeSDKCoreWebViewForSDKCoreLoadRequestCompleted{"observeSDKCoreWebViewForSDKCoreLoadRequestCompleted"};
// Seconds between viewability samples, an array of numbers or nil.
inline constexpr Sel<Value(id)> optoraMonitorRefreshIntervals{"optoraMonitorRefreshIntervals"};
inline constexpr Sel<void(id, Value)> setOptoraMonitorRefreshIntervals_{"setOptoraMonitorRefreshIntervals:"};
// Two page getters, each answering an object reference. finishedUsingSDKCoreWebView: below takes
// such a page back as id.
inline constexpr Sel<Ref<Object>(id)> activeSDKCoreWebView{"activeSDKCoreWebView"};
inline constexpr Sel<Ref<Object>(id)> nextSDKCoreWebView{"nextSDKCoreWebView"};
inline constexpr Sel<void(id, id)> finishedUsingSDKCoreWebView_{"finishedUsingSDKCoreWebView:"};
// Takes one page object. removeFinishedOptoraWebViews after it takes nothing, so the receiver
// alone decides which cached pages count as finished.
inline constexpr Sel<void(id, id)> cacheRunningOptoraWebView_{"cacheRunningOptoraWebView:"};
inline constexpr Sel<void(id)> removeFinishedOptoraWebViews{"removeFinishedOptoraWebViews"};
// A requester's parameters (a dictionary), asked on the controller's request queue.
inline constexpr Sel<Value(id)> requestParameters{"requestParameters"};
// (request id text)
inline constexpr Sel<void(id, Value)> setRequestID_{"setRequestID:"};
// Takes only the parameters Value, without the handler or the request id that the handler's
// delegate call above carries.
inline constexpr Sel<void(id, Value)> loadAdURLWithParameters_{"loadAdURLWithParameters:"};
// (YBXAd, headers or nil)
inline constexpr Sel<void(id, id, Value)> loadAd_headers_{"loadAd:headers:"};
// Both failure notices carry no argument. The requester learns that something failed, but receives
// no error object or reason.
inline constexpr Sel<void(id)> invalidJavaScriptRequest{"invalidJavaScriptRequest"};
inline constexpr Sel<void(id)> failedJavaScriptFile{"failedJavaScriptFile"};

// --- What the server's SDK constants set elsewhere ------------------------------------------------------
// YBXMRAIDInterceptor (class): the three MRAID script locations, texts or nil.
inline constexpr Sel<void(id, Value)> setBannerImplementationPath_{"setBannerImplementationPath:"};
// Getter for the path set just above. It is a Value, so it can answer nil as the group's note
// allows.
inline constexpr Sel<Value(id)> bannerImplementationPath{"bannerImplementationPath"};
inline constexpr Sel<void(id, Value)> setInterstitialImplementationPath_{"setInterstitialImplementationPath:"};
inline constexpr Sel<Value(id)> interstitialImplementationPath{"interstitialImplementationPath"};
inline constexpr Sel<void(id, Value)> setExpandedBannerImplementationPath_{"setExpandedBannerImplementationPath:"};
inline constexpr Sel<Value(id)> expandedBannerImplementationPath{"expandedBannerImplementationPath"};
// Takes nothing, so it cannot put back one path alone; each of the three setters above takes one
// path.
inline constexpr Sel<void(id)> resetToDefaultPaths{"resetToDefaultPaths"};
// YBXApplication: the store-sheet cache's count limit.
inline constexpr Sel<void(id, long long)> setDiscardableStoreProductViewControllerAppCacheMaxSize_{
    "setDiscardableStoreProductViewControllerAppCacheMaxSize:"};

// YBXAd and its kinds (its "size" is in adlib/pipeline/ad.h). URL collections
// are arrays of NSURL objects kept as sets in insertion order.
inline constexpr Sel<Ref<Object>(id, Value)> initWithDictionary_{"initWithDictionary:"};
// Each adder takes an array as one Value. Because the collections are kept as sets, a URL already
// held is not added a second time.
inline constexpr Sel<void(id, Value)> addClickURLsFromArray_{"addClickURLsFromArray:"};
inline constexpr Sel<void(id, Value)> addImpressionURLsFromArray_{"addImpressionURLsFromArray:"};
inline constexpr Sel<void(id, Value)> addManualImpressionURLsFromArray_{"addManualImpressionURLsFromArray:"};
// The three collection getters answer Values. The manual-impression collection is separate from
// the impression one and has its own adder above.
inline constexpr Sel<Value(id)> clickURLs{"clickURLs"};
inline constexpr Sel<Value(id)> impressionURLs{"impressionURLs"};
inline constexpr Sel<Value(id)> manualImpressionURLs{"manualImpressionURLs"};
// The getter's text starts with 'is', but the setter's is setMRAIDEnabled:, not
// setIsMRAIDEnabled:. Compare setIsAdDraggable: further down, which keeps the 'Is'.
inline constexpr Sel<bool(id)> isMRAIDEnabled{"isMRAIDEnabled"};
inline constexpr Sel<void(id, bool)> setMRAIDEnabled_{"setMRAIDEnabled:"};
// Here the setter keeps the prefix: setHasAdNetworkJavaScript:.
inline constexpr Sel<bool(id)> hasAdNetworkJavaScript{"hasAdNetworkJavaScript"};
inline constexpr Sel<void(id, bool)> setHasAdNetworkJavaScript_{"setHasAdNetworkJavaScript:"};
// Answers an object reference, the ad's own statistics, which the note near the slot's seams calls
// a YBXStatisticDictionary.
inline constexpr Sel<Ref<Object>(id)> statistics{"statistics"};
// Takes a typed NSURL*, not a Value, so a URL held as text must become an NSURL before this send.
inline constexpr Sel<void(id, NSURL*)> setAdBaseURL_{"setAdBaseURL:"};
inline constexpr Sel<void(id, Value)> setAdHTML_{"setAdHTML:"};
// Read as an object reference but written through a typed NSURL*, so the two halves of this
// property have different C++ types.
inline constexpr Sel<Ref<Object>(id)> adURL{"adURL"};
inline constexpr Sel<void(id, NSURL*)> setAdURL_{"setAdURL:"};
// Read and written as a Value, unlike the swipe configuration just below, which is an object with
// an id setter.
inline constexpr Sel<Value(id)> optoraConfigurations{"optoraConfigurations"};
inline constexpr Sel<void(id, Value)> setOptoraConfigurations_{"setOptoraConfigurations:"};
inline constexpr Sel<Ref<Object>(id)> swipeToViewControllerConfigurations{"swipeToViewControllerConfigurations"};
inline constexpr Sel<void(id, id)> setSwipeToViewControllerConfigurations_{"setSwipeToViewControllerConfigurations:"};
// Unsigned in both directions. adResponseTypeFromHeaders:requestError: in the fetcher group
// answers the same type, so its result can be stored here without conversion.
inline constexpr Sel<unsigned long long(id)> responseType{"responseType"};
inline constexpr Sel<void(id, unsigned long long)> setResponseType_{"setResponseType:"};
// A double, as are refreshInterval and interstitialTimeout below; the signature carries no unit.
inline constexpr Sel<double(id)> reloadInterval{"reloadInterval"};
inline constexpr Sel<void(id, double)> setReloadInterval_{"setReloadInterval:"};
// Signed. openBrowserToURL:supportedOrientations: and the web-app openers take orientations as the
// same long long.
inline constexpr Sel<long long(id)> supportedOrientations{"supportedOrientations"};
inline constexpr Sel<void(id, long long)> setSupportedOrientations_{"setSupportedOrientations:"};
inline constexpr Sel<Value(id)> debugDialog{"debugDialog"};
inline constexpr Sel<void(id, Value)> setDebugDialog_{"setDebugDialog:"};
inline constexpr Sel<Value(id)> customAdSizeString{"customAdSizeString"};
inline constexpr Sel<void(id, Value)> setCustomAdSizeString_{"setCustomAdSizeString:"};
// The getter answers an object, while the setter takes a typed NSURL*, as with adURL.
inline constexpr Sel<Ref<Object>(id)> adNetworkPassbackURL{"adNetworkPassbackURL"};
inline constexpr Sel<void(id, NSURL*)> setAdNetworkPassbackURL_{"setAdNetworkPassbackURL:"};
inline constexpr Sel<double(id)> refreshInterval{"refreshInterval"};
inline constexpr Sel<void(id, double)> setRefreshInterval_{"setRefreshInterval:"};
inline constexpr Sel<double(id)> interstitialTimeout{"interstitialTimeout"};
inline constexpr Sel<void(id, double)> setInterstitialTimeout_{"setInterstitialTimeout:"};

// YBXSwipeToViewControllerConfigurations; plain init answers nil.
inline constexpr Sel<Ref<Object>(id, Value)> initWithSwipeConfigurations_{"initWithSwipeConfigurations:"};
// The product ID as a Value; the opener's store calls further down take product IDs the same way.
inline constexpr Sel<Value(id)> swipeableInAppStoreProductID{"swipeableInAppStoreProductID"};
// An array of rectangles, or nil.
inline constexpr Sel<Value(id)> swipeableRectangles{"swipeableRectangles"};
inline constexpr Sel<Value(id)> swipeEventCreativeMetadata{"swipeEventCreativeMetadata"};
// A double. swipeDirection below is signed, the same type as the swipe animation's direction.
inline constexpr Sel<double(id)> swipeAnimationTransitionDuration{"swipeAnimationTransitionDuration"};
inline constexpr Sel<long long(id)> swipeDirection{"swipeDirection"};
inline constexpr Sel<void(id, long long)> setSwipeDirection_{"setSwipeDirection:"};
// The setter keeps the 'Is': setIsAdDraggable:, unlike setMRAIDEnabled: above.
inline constexpr Sel<bool(id)> isAdDraggable{"isAdDraggable"};
inline constexpr Sel<void(id, bool)> setIsAdDraggable_{"setIsAdDraggable:"};

// YBXClickTrackerCollection and YBXClickTracker; the delegate methods
// (tracker, final URL) and (tracker, error) are optional.
inline constexpr Sel<void(id, Value, bool)> trackURLs_cacheEnabled_{"trackURLs:cacheEnabled:"};
// A single URL as a typed NSURL*, where trackURLs:cacheEnabled: takes many as one Value. trackURL:
// just below has no cache flag at all.
inline constexpr Sel<void(id, NSURL*, bool)> trackURL_cacheEnabled_{"trackURL:cacheEnabled:"};
inline constexpr Sel<void(id, NSURL*)> trackURL_{"trackURL:"};
// Takes nothing; trackers below answers the current collection as a Value.
inline constexpr Sel<void(id)> cleanupTrackers{"cleanupTrackers"};
inline constexpr Sel<Value(id)> trackers{"trackers"};
// Optional delegate calls, tracker first, then the final URL as NSURL* or the error as id. Being
// optional, a delegate may lack them, so a sender checks that the delegate responds before
// sending.
inline constexpr Sel<void(id, id, NSURL*)> tracker_didRedirect_{"tracker:didRedirect:"};
inline constexpr Sel<void(id, id, id)> tracker_didFailWithError_{"tracker:didFailWithError:"};
// Both take nothing; the unsigned backgroundTaskID below answers the identifier kept for such a
// task.
inline constexpr Sel<void(id)> beginBackgroundTask{"beginBackgroundTask"};
inline constexpr Sel<void(id)> endBackgroundTask{"endBackgroundTask"};
// Two bool pairs whose setters keep the getters' names: setHasTracked: and setCacheEnabled:.
inline constexpr Sel<bool(id)> hasTracked{"hasTracked"};
inline constexpr Sel<void(id, bool)> setHasTracked_{"setHasTracked:"};
inline constexpr Sel<bool(id)> cacheEnabled{"cacheEnabled"};
inline constexpr Sel<void(id, bool)> setCacheEnabled_{"setCacheEnabled:"};
inline constexpr Sel<unsigned long long(id)> backgroundTaskID{"backgroundTaskID"};

// Loads (YBXCachedFile, YBXURLConnection).
inline constexpr Sel<void(id)> stop{"stop"};
// Both URLs come back as object references, not typed NSURL*, while the body read through data is
// a Value.
inline constexpr Sel<Ref<Object>(id)> sourceURL{"sourceURL"};
inline constexpr Sel<Ref<Object>(id)> destinationURL{"destinationURL"};
inline constexpr Sel<Ref<Object>(id)> response{"response"};
inline constexpr Sel<Value(id)> data{"data"};

// YBXURLConnectionDelegate, every method required. (connection, new URL): an
// error stops the load, nil lets it go on.
inline constexpr Sel<Ref<Object>(id, id, NSURL*)> connection_shouldRedirectToURL_{"connection:shouldRedirectToURL:"};
// Every delegate method of this protocol is required, so a delegate implements this one even when
// it has nothing to do here.
inline constexpr Sel<void(id, id, id)> connection_loadDidReceiveRedirectResponse_{"connection:loadDidReceiveRedirectResponse:"};
// The only delegate method here that answers something, a bool about the cached response passed
// in.
inline constexpr Sel<bool(id, id, id)> connection_loadShouldUseCachedResponse_{"connection:loadShouldUseCachedResponse:"};
inline constexpr Sel<void(id, id, id)> connection_loadDidReceiveCachedResponse_{"connection:loadDidReceiveCachedResponse:"};
// (connection, body text or nil when it is no UTF-8, final URL)
inline constexpr Sel<void(id, id, Value, NSURL*)> connection_loadDidFinish_baseURL_{"connection:loadDidFinish:baseURL:"};
// (connection, error or nil, HTTP status or -1)
inline constexpr Sel<void(id, id, id, long long)> connection_loadDidFail_httpStatusCode_{"connection:loadDidFail:httpStatusCode:"};

// YBXURLConnection. Body bytes and content type are nil when absent; the
// error out-parameter may be null.
inline constexpr Sel<bool(id, NSURL*, Value, Value, id, Ref<Object>*)> startWithURL_withData_andType_forDelegate_error_{
    "startWithURL:withData:andType:forDelegate:error:"};
// The same start without the error out-parameter, so the bool answer is all the caller gets back.
inline constexpr Sel<bool(id, NSURL*, Value, Value, id)> startWithURL_withData_andType_forDelegate_{
    "startWithURL:withData:andType:forDelegate:"};
// Without body and content type, with and without the error out-parameter, like the pair above.
inline constexpr Sel<bool(id, NSURL*, id, Ref<Object>*)> startWithURL_forDelegate_error_{"startWithURL:forDelegate:error:"};
inline constexpr Sel<bool(id, NSURL*, id)> startWithURL_forDelegate_{"startWithURL:forDelegate:"};
// Answers an object reference from the same URL, data and type arguments that the start calls
// take.
inline constexpr Sel<Ref<Object>(id, NSURL*, Value, Value)> requestForURL_withData_andType_{"requestForURL:withData:andType:"};
inline constexpr Sel<Ref<Object>(id, NSURL*)> cachedResponseForURL_{"cachedResponseForURL:"};
inline constexpr Sel<bool(id)> tryToStoreResponseAndData{"tryToStoreResponseAndData"};
inline constexpr Sel<Ref<Object>(id)> connectionFactory{"connectionFactory"};
inline constexpr Sel<Ref<Object>(id)> memoryCache{"memoryCache"};
inline constexpr Sel<void(id)> clearCache{"clearCache"};
// Answers a std::string, so the key is never nil. It and cachedResponseForURL: both take the same
// typed NSURL*.
inline constexpr Sel<std::string(id, NSURL*)> cacheKeyForURL_{"cacheKeyForURL:"};
// A Value, unlike the key above, so the path can be nil.
inline constexpr Sel<Value(id)> defaultCachePath{"defaultCachePath"};
inline constexpr Sel<bool(id)> isInProgress{"isInProgress"};
// A bool property pair whose setter keeps the name: setAllowCache:.
inline constexpr Sel<bool(id)> allowCache{"allowCache"};
inline constexpr Sel<void(id, bool)> setAllowCache_{"setAllowCache:"};
inline constexpr Sel<Ref<Object>(id)> connection{"connection"};
inline constexpr Sel<Value(id)> receivedData{"receivedData"};

// YBXCachedURLResponse: (response, data, expiration date, destination URL).
inline constexpr Sel<Ref<Object>(id, id, Value, Value, NSURL*)> initWithResponse_data_expirationDate_destinationURL_{
    "initWithResponse:data:expirationDate:destinationURL:"};
// The expiration date as a Value, the same kind the cached response's init above takes it as.
inline constexpr Sel<Value(id)> expirationDate{"expirationDate"};

// YBXAdFetcher and YBXAdFetcherDelegate (fetcher, ad) and (fetcher, error).
// Error out-parameters receive a YBXRequestError.
inline constexpr Sel<bool(id, id, Value, id, id, Ref<Object>*)> fetchRemainingContentForAd_headers_delegate_request_error_{
    "fetchRemainingContentForAd:headers:delegate:request:error:"};
// The URL is typed and the headers are a Value. The last parameter is an error out-parameter,
// which by the group's note receives a YBXRequestError.
inline constexpr Sel<bool(id, NSURL*, Value, Ref<Object>*)> startFetchWithAdURL_headers_error_{"startFetchWithAdURL:headers:error:"};
// Progress marks with no argument and no result.
inline constexpr Sel<void(id)> completedURLConnection{"completedURLConnection"};
inline constexpr Sel<void(id)> markFetchStart{"markFetchStart"};
inline constexpr Sel<void(id)> markFetchComplete{"markFetchComplete"};
inline constexpr Sel<void(id, id)> resourceFailedToLoadWithError_{"resourceFailedToLoadWithError:"};
inline constexpr Sel<void(id, Value)> processHTTPHeaders_{"processHTTPHeaders:"};
// Reads from a headers Value and answers the unsigned type that YBXAd's responseType uses, with an
// error out-parameter beside it.
inline constexpr Sel<unsigned long long(id, Value, Ref<Object>*)> adResponseTypeFromHeaders_requestError_{"adResponseTypeFromHeaders:requestError:"};
// Delegate calls, fetcher first, then the ad or the error, both as id.
inline constexpr Sel<void(id, id, id)> adFetcher_didFetchAd_{"adFetcher:didFetchAd:"};
inline constexpr Sel<void(id, id, id)> adFetcher_didFailToFetchAdWithError_{"adFetcher:didFailToFetchAdWithError:"};
// Three state bools read with no argument; no setters for them are declared.
inline constexpr Sel<bool(id)> hasStartedFetch{"hasStartedFetch"};
inline constexpr Sel<bool(id)> hasNotifiedDelegate{"hasNotifiedDelegate"};
inline constexpr Sel<bool(id)> adConnectionHasCompleted{"adConnectionHasCompleted"};
// Answers the fetched ad as an object reference. adDictionary in the mediation group shares the
// text "ad" but is declared as answering a Value, so the C++ name decides which typed send is
// made.
inline constexpr Sel<Ref<Object>(id)> ad{"ad"};
inline constexpr Sel<Ref<Object>(id)> timer{"timer"};
inline constexpr Sel<Ref<Object>(id)> adConnection{"adConnection"};

// --- mediation ---------------------------------------------------------------------------------
// YBXMConfig and YBXMAdNetworkConfig. Strings that may be missing are values (nil when absent).
inline constexpr Sel<Ref<Object>(id, Value, Value, Ref<NSError>*)> initWithAppKey_configDict_error_{"initWithAppKey:configDict:error:"};
// Class methods that each answer an ad type object, one from a configuration Value and one from a
// text Value.
inline constexpr Sel<Ref<Object>(id, Value)> peekAdTypeFromConfig_{"peekAdTypeFromConfig:"};  // class method
inline constexpr Sel<Ref<Object>(id, Value)> adTypeFromString_{"adTypeFromString:"};          // class method
// An init with a Ref<NSError>* out-parameter, where the loads and the fetcher use Ref<Object>*.
inline constexpr Sel<Ref<Object>(id, Value, Ref<NSError>*)> initWithDictionary_error_{"initWithDictionary:error:"};
inline constexpr Sel<Value(id)> appKey{"appKey"};
inline constexpr Sel<Ref<Object>(id)> adType{"adType"};
inline constexpr Sel<Value(id)> qdata{"qdata"};
// refreshInterval, setRefreshInterval:, impressionURLs, clickURLs: with YBXAd's below.
inline constexpr Sel<double(id)> adNetworkTimeout{"adNetworkTimeout"};
// Signed. isBannerAnimationOK: and askAdapterIsBannerAnimationOK: take the same long long.
inline constexpr Sel<long long(id)> bannerAnimationType{"bannerAnimationType"};
inline constexpr Sel<Value(id)> noFillURLs{"noFillURLs"};
inline constexpr Sel<Value(id)> adNetworkConfigs{"adNetworkConfigs"};  // an array of YBXMAdNetworkConfig objects
inline constexpr Sel<Value(id)> networkID{"networkID"};
inline constexpr Sel<Value(id)> credentials{"credentials"};
inline constexpr Sel<Value(id)> extras{"extras"};
// "ad" of a network configuration: a dictionary, where the fetcher's `ad` below is an object.
inline constexpr Sel<Value(id)> adDictionary{"ad"};
inline constexpr Sel<Value(id)> allocationID{"allocationID"};
// A Value; adapterClass just below answers a Class* rather than an object.
inline constexpr Sel<Value(id)> adapterList{"adapterList"};
inline constexpr Sel<Class*(id)> adapterClass{"adapterClass"};
// publisherID ends in a capital D. The connector protocol's publisherId further down is a
// different selector, so a send must spell the one its receiver implements.
inline constexpr Sel<Value(id)> publisherID{"publisherID"};

// The adapter class's discovery (class methods of YBXMAdNetworkAdapter).
inline constexpr Sel<bool(id, Class*)> classIsAdapterClass_{"classIsAdapterClass:"};
inline constexpr Sel<bool(id, Class*)> classImplementsCurrentAdapterAPI_{"classImplementsCurrentAdapterAPI:"};

// The protocol YBXMAdNetworkAdapter, in its order.
inline constexpr Sel<Ref<Object>(id, id)> initWithYBXMAdNetworkConnector_{"initWithYBXMAdNetworkConnector:"};
// The size passes by value as a YBXAdSize struct; changeAdSizeTo: and
// requestBannerAd:parameter:label:request: take the same struct.
inline constexpr Sel<void(id, YBXAdSize)> getBannerWithSize_{"getBannerWithSize:"};
inline constexpr Sel<void(id)> getInterstitial{"getInterstitial"};
inline constexpr Sel<void(id)> stopBeingDelegate{"stopBeingDelegate"};
inline constexpr Sel<bool(id, long long)> isBannerAnimationOK_{"isBannerAnimationOK:"};
inline constexpr Sel<void(id, id)> presentInterstitialFromRootViewController_{"presentInterstitialFromRootViewController:"};
// Class methods, answering a Value and a Class*; they are sent to the adapter class, not to an
// adapter instance.
inline constexpr Sel<Value(id)> adapterVersion{"adapterVersion"};         // class method
inline constexpr Sel<Class*(id)> networkExtrasClass{"networkExtrasClass"};  // class method
inline constexpr Sel<void(id, YBXAdSize)> changeAdSizeTo_{"changeAdSizeTo:"};  // optional

// The protocol YBXMAdNetworkConnector, in its order.
inline constexpr Sel<Value(id)> publisherId{"publisherId"};
// credentials: above.
inline constexpr Sel<bool(id)> testMode{"testMode"};
// The connector's extras object. On the delegate side, networkExtrasFor: takes a Class* instead.
inline constexpr Sel<Ref<Object>(id)> networkExtras{"networkExtras"};
inline constexpr Sel<Ref<Object>(id)> viewControllerForPresentingModalView{"viewControllerForPresentingModalView"};
inline constexpr Sel<Value(id)> childDirectedTreatment{"childDirectedTreatment"};  // a bool number or nil
// A signed gender code; birthday and keywords come as Values, which can be nil.
inline constexpr Sel<long long(id)> userGender{"userGender"};
inline constexpr Sel<Value(id)> userBirthday{"userBirthday"};
inline constexpr Sel<Value(id)> userKeywords{"userKeywords"};
// The three doubles after it have no nil form, so this bool is what tells whether they hold a
// location.
inline constexpr Sel<bool(id)> userHasLocation{"userHasLocation"};
inline constexpr Sel<double(id)> userLatitude{"userLatitude"};
inline constexpr Sel<double(id)> userLongitude{"userLongitude"};
inline constexpr Sel<double(id)> userLocationAccuracyInMeters{"userLocationAccuracyInMeters"};
inline constexpr Sel<Value(id)> userLocationDescription{"userLocationDescription"};
// (connector, adapter, view / error / interstitial)
inline constexpr Sel<void(id, id, id)> adapter_didReceiveAdView_{"adapter:didReceiveAdView:"};
// Connector callbacks: connector first, adapter second, then the view, error or interstitial, all
// as id.
inline constexpr Sel<void(id, id, id)> adapter_didFailAd_{"adapter:didFailAd:"};
inline constexpr Sel<void(id, id, id)> adapter_didReceiveInterstitial_{"adapter:didReceiveInterstitial:"};
inline constexpr Sel<void(id, id, id)> adapter_didFailInterstitial_{"adapter:didFailInterstitial:"};
inline constexpr Sel<void(id, id, id)> adapter_clickDidOccurInBanner_{"adapter:clickDidOccurInBanner:"};
// The modal and interstitial notices take only the adapter.
inline constexpr Sel<void(id, id)> adapterWillPresentFullScreenModal_{"adapterWillPresentFullScreenModal:"};
inline constexpr Sel<void(id, id)> adapterWillDismissFullScreenModal_{"adapterWillDismissFullScreenModal:"};
inline constexpr Sel<void(id, id)> adapterDidDismissFullScreenModal_{"adapterDidDismissFullScreenModal:"};
inline constexpr Sel<void(id, id)> adapterWillPresentInterstitial_{"adapterWillPresentInterstitial:"};
inline constexpr Sel<void(id, id)> adapterWillDismissInterstitial_{"adapterWillDismissInterstitial:"};
inline constexpr Sel<void(id, id)> adapterDidDismissInterstitial_{"adapterDidDismissInterstitial:"};
inline constexpr Sel<void(id, id)> adapterWillLeaveApplication_{"adapterWillLeaveApplication:"};

// The protocol YBXMDelegate, in its order (viewControllerForPresentingModalView,
// childDirectedTreatment: above).
inline constexpr Sel<void(id, id)> ybxmDidReceiveAd_{"ybxmDidReceiveAd:"};
// YBXMDelegate's receive and fail calls take a single id each.
inline constexpr Sel<void(id, id)> ybxmDidReceiveInterstitial_{"ybxmDidReceiveInterstitial:"};
inline constexpr Sel<void(id, id)> ybxmDidFailToReceiveAdWithError_{"ybxmDidFailToReceiveAdWithError:"};
inline constexpr Sel<void(id, id)> ybxmBannerAdRefreshFailedWithError_{"ybxmBannerAdRefreshFailedWithError:"};
// The delegate's modal and interstitial notices take no argument at all.
inline constexpr Sel<void(id)> ybxmWillPresentFullScreenModal{"ybxmWillPresentFullScreenModal"};
inline constexpr Sel<void(id)> ybxmWillDismissFullScreenModal{"ybxmWillDismissFullScreenModal"};
inline constexpr Sel<void(id)> ybxmDidDismissFullScreenModal{"ybxmDidDismissFullScreenModal"};
inline constexpr Sel<void(id)> ybxmWillPresentInterstitial{"ybxmWillPresentInterstitial"};
inline constexpr Sel<void(id)> ybxmWillDismissInterstitial{"ybxmWillDismissInterstitial"};
inline constexpr Sel<void(id)> ybxmDidDismissInterstitial{"ybxmDidDismissInterstitial"};
inline constexpr Sel<void(id)> ybxmWillLeaveApplication{"ybxmWillLeaveApplication"};
// A bool with no argument. The connector's testMode above is a different selector.
inline constexpr Sel<bool(id)> ybxmTestMode{"ybxmTestMode"};
// Takes the extras class as a Class* and answers an object reference.
inline constexpr Sel<Ref<Object>(id, Class*)> networkExtrasFor_{"networkExtrasFor:"};
// userGender, userBirthday: above.
inline constexpr Sel<Ref<Object>(id)> userLocation{"userLocation"};  // a YBXLocation or nil
// userKeywords, childDirectedTreatment: above.
inline constexpr Sel<void(id)> startTimingAdapter{"startTimingAdapter"};
// The timing calls: start and reset take nothing, end takes a signed exit code, and the two
// parameter getters answer Values, the kind pingMediationURLs:defaultURL:durations:exitCodes:
// takes.
inline constexpr Sel<void(id)> resetTimingAdapters{"resetTimingAdapters"};
inline constexpr Sel<void(id, long long)> endTimingAdapterWithExitCode_{"endTimingAdapterWithExitCode:"};
inline constexpr Sel<Value(id)> adapterDurationsParameter{"adapterDurationsParameter"};
inline constexpr Sel<Value(id)> adapterExitCodesParameter{"adapterExitCodesParameter"};

// YBXMAdNetworkConnector toward the manager.
inline constexpr Sel<Ref<Object>(id, id, id)> initWithConfig_networkConfig_{"initWithConfig:networkConfig:"};
inline constexpr Sel<void(id, id)> getAdFromAdapterWithType_{"getAdFromAdapterWithType:"};
inline constexpr Sel<void(id)> askAdapterToStopBeingDelegate{"askAdapterToStopBeingDelegate"};
// Takes the same signed animation type as the adapter's isBannerAnimationOK:.
inline constexpr Sel<bool(id, long long)> askAdapterIsBannerAnimationOK_{"askAdapterIsBannerAnimationOK:"};
inline constexpr Sel<void(id)> reportClick{"reportClick"};
inline constexpr Sel<void(id)> reportImpression{"reportImpression"};
// Four Values. The order is durations then exitCodes, the same as trackMediationURLsFromTemplates:
// but the reverse of mediationURLFrom:.
inline constexpr Sel<void(id, Value, Value, Value, Value)> pingMediationURLs_defaultURL_durations_exitCodes_{
    "pingMediationURLs:defaultURL:durations:exitCodes:"};
// An object getter whose setter takes id; adManager follows the same pattern.
inline constexpr Sel<Ref<Object>(id)> ybxmDelegate{"ybxmDelegate"};
inline constexpr Sel<void(id, id)> setYbxmDelegate_{"setYbxmDelegate:"};
inline constexpr Sel<Ref<Object>(id)> adManager{"adManager"};
inline constexpr Sel<void(id, id)> setAdManager_{"setAdManager:"};
inline constexpr Sel<Ref<Object>(id)> mediationConfig{"mediationConfig"};
inline constexpr Sel<Ref<Object>(id)> networkConfig{"networkConfig"};
inline constexpr Sel<Ref<Object>(id)> adapter{"adapter"};
inline constexpr Sel<Value(id)> strippedCredentials{"strippedCredentials"};
inline constexpr Sel<bool(id)> shareLocation{"shareLocation"};
inline constexpr Sel<bool(id)> didNetworkRefresh{"didNetworkRefresh"};
inline constexpr Sel<bool(id)> clicked{"clicked"};

// YBXMAdManager's connector callbacks: (manager, connector, view / interstitial / error).
inline constexpr Sel<void(id, id, id)> adRequestReturnsFromConnector_withView_{"adRequestReturnsFromConnector:withView:"};
// Manager callbacks: manager, then connector, then the view, interstitial or error.
inline constexpr Sel<void(id, id, id)> adRequestReturnsFromConnector_withInterstitial_{"adRequestReturnsFromConnector:withInterstitial:"};
inline constexpr Sel<void(id, id, id)> adRequestFailedFromConnector_withError_{"adRequestFailedFromConnector:withError:"};

// YBXMAdManager (delegate, setDelegate:, adType, cancel: the platform's and above).
inline constexpr Sel<Ref<Object>(id)> config{"config"};
inline constexpr Sel<Ref<Object>(id)> requestingConnector{"requestingConnector"};
inline constexpr Sel<Ref<Object>(id)> receivedConnector{"receivedConnector"};
// A Value; requestInProgress answers a bool and the timeout timer an object.
inline constexpr Sel<Value(id)> lastRequestTime{"lastRequestTime"};
inline constexpr Sel<bool(id)> requestInProgress{"requestInProgress"};
inline constexpr Sel<Ref<Object>(id)> adNetworkTimeoutTimer{"adNetworkTimeoutTimer"};
// The ad type and the configuration both go in as id.
inline constexpr Sel<void(id, id, id)> mediateForAdType_config_{"mediateForAdType:config:"};
inline constexpr Sel<void(id)> makeAdRequest{"makeAdRequest"};
inline constexpr Sel<void(id)> requestNextAdNetwork{"requestNextAdNetwork"};
inline constexpr Sel<Ref<Object>(id)> dequeueAdNetworkConfig{"dequeueAdNetworkConfig"};
inline constexpr Sel<void(id)> reportNoFill{"reportNoFill"};
inline constexpr Sel<void(id, id)> notifyDelegateOfFailureToReceiveWithError_{"notifyDelegateOfFailureToReceiveWithError:"};
inline constexpr Sel<void(id)> resetRequestingState{"resetRequestingState"};
inline constexpr Sel<void(id, id)> adNetworkTimeoutHandler_{"adNetworkTimeoutHandler:"};
// Takes the responding connector and answers a bool.
inline constexpr Sel<bool(id, id)> shouldProcessResponseFromConnector_{"shouldProcessResponseFromConnector:"};

// YBXMToYBXGlue (slot, mediatedInterstitial, mediationManager, changeAdTypeTo:: with the slot's seams).
inline constexpr Sel<void(id, id, id)> requestAdWithType_mediationConfig_{"requestAdWithType:mediationConfig:"};
inline constexpr Sel<bool(id, id)> hasConsistentMediationConfigForAdType_{"hasConsistentMediationConfigForAdType:"};
// The slot's answer to a mediated ad: the view to show.
inline constexpr Sel<void(id, id)> setViewForAdUsingView_{"setViewForAdUsingView:"};

// Mediation pings: YBXMUtilities (class method; a URL or nil) and
// YBXClickTrackerCollection(Mediation) (class method).
inline constexpr Sel<Ref<Object>(id, Value, Value, bool, Value, Value, Value, Value, Value, Value, Value)>
    mediationURLFrom_adLocationID_adNetworkRefresh_allocationID_adNetworkID_qData_sessionID_sequenceNumber_exitCodes_durations_{
        "mediationURLFrom:adLocationID:adNetworkRefresh:allocationID:adNetworkID:qData:sessionID:sequenceNumber:exitCodes:durations:"};
// Nine arguments and nine colons, with the bool refresh flag the only non-Value. The last two are
// durations then exitCodes, while mediationURLFrom: above ends with exitCodes then durations; as
// all four are Values, a swapped pair still compiles.
inline constexpr Sel<void(id, Value, Value, Value, Value, Value, Value, bool, Value, Value)>
    trackMediationURLsFromTemplates_defaultTemplate_networkID_allocationID_qData_appKey_refresh_durations_exitCodes_{
        "trackMediationURLsFromTemplates:defaultTemplate:networkID:allocationID:qData:appKey:refresh:durations:exitCodes:"};

// What mediation reads of its neighbours: the shared application and its
// session (YBXApplication, YBXSession), the request's
// version and a location (YBXLocation).
inline constexpr Sel<std::string(id)> nextSequenceNumberAsString{"nextSequenceNumberAsString"};
// The session getter answers an object. sessionIDAsString answers a std::string, never nil, while
// YBXSession's sessionID answers an unsigned number.
inline constexpr Sel<Ref<Object>(id)> currentSession{"currentSession"};
inline constexpr Sel<std::string(id)> sessionIDAsString{"sessionIDAsString"};
// A class method of YBXRequest answering std::string. SDKVersion at the end of the header differs
// in case and answers a Value.
inline constexpr Sel<std::string(id)> sdkVersion{"sdkVersion"};  // class method of YBXRequest
// A bool plus three doubles, the doubles having no nil form.
inline constexpr Sel<bool(id)> isPreciseLocation{"isPreciseLocation"};
inline constexpr Sel<double(id)> latitude{"latitude"};
inline constexpr Sel<double(id)> longitude{"longitude"};
inline constexpr Sel<double(id)> accuracy{"accuracy"};
inline constexpr Sel<Value(id)> locationDescription{"locationDescription"};

// YBXURLConnection and YBXURLConnectionDelegate, as far as the fetcher uses them.

// --- slot --------------------------------------------------------------------------------------
// YBXSlot. Its state is signed (the platform's "state" of gesture recognizers is not).
inline constexpr Sel<long long(id)> YBXSlot_state{"state"};
// Same text setState: as the SDK-core page's setter, and also signed; only the C++ names differ.
inline constexpr Sel<void(id, long long)> YBXSlot_setState_{"setState:"};
// Takes the request object and an autoRefresh bool.
inline constexpr Sel<void(id, id, bool)> loadRequest_autoRefresh_{"loadRequest:autoRefresh:"};
// Takes the request object and answers a bool.
inline constexpr Sel<bool(id, id)> shouldMakeRequest_{"shouldMakeRequest:"};
inline constexpr Sel<bool(id)> isMakingRequest{"isMakingRequest"};
// reloadCurrentRequestWithTimer: just below takes one id, where this one takes none.
inline constexpr Sel<void(id)> reloadCurrentRequest{"reloadCurrentRequest"};
inline constexpr Sel<void(id, id)> reloadCurrentRequestWithTimer_{"reloadCurrentRequestWithTimer:"};
// Both take the ad type as id; the second adds a reload bool.
inline constexpr Sel<void(id, id)> setAdType_{"setAdType:"};
inline constexpr Sel<void(id, id, bool)> setAdType_andReloadRequest_{"setAdType:andReloadRequest:"};
// Two cancel calls with no argument; cancelPendingAndFutureActions is a distinct selector, not an
// overload.
inline constexpr Sel<void(id)> cancelPendingActions{"cancelPendingActions"};
inline constexpr Sel<void(id)> cancelPendingAndFutureActions{"cancelPendingAndFutureActions"};
inline constexpr Sel<void(id)> mediatedAdNetworkAutoRefreshed{"mediatedAdNetworkAutoRefreshed"};
// Answers an object; presenting it takes the root view controller as id.
inline constexpr Sel<Ref<Object>(id)> mediatedInterstitial{"mediatedInterstitial"};
inline constexpr Sel<void(id, id)> presentMediatedInterstitialFromRootViewController_{"presentMediatedInterstitialFromRootViewController:"};
inline constexpr Sel<bool(id)> isMediating{"isMediating"};
inline constexpr Sel<Value(id)> jsBuildAdURL{"jsBuildAdURL"};
// Five slot event notices, none with an argument.
inline constexpr Sel<void(id)> adWasClicked{"adWasClicked"};
inline constexpr Sel<void(id)> adWillPresentScreen{"adWillPresentScreen"};
inline constexpr Sel<void(id)> adWillDismissScreen{"adWillDismissScreen"};
inline constexpr Sel<void(id)> adDidDismissScreen{"adDidDismissScreen"};
inline constexpr Sel<void(id)> adWillLeaveApplication{"adWillLeaveApplication"};
// The failure carries the error as id, while the finish notice below takes nothing.
inline constexpr Sel<void(id, id)> adFailedToReceiveContentWithError_{"adFailedToReceiveContentWithError:"};
inline constexpr Sel<void(id)> adFinishedLoadingContent{"adFinishedLoadingContent"};
// Three ping calls with no argument.
inline constexpr Sel<void(id)> pingClickURLs{"pingClickURLs"};
inline constexpr Sel<void(id)> pingImpressionURLs{"pingImpressionURLs"};
inline constexpr Sel<void(id)> pingManualTrackingURLs{"pingManualTrackingURLs"};
inline constexpr Sel<void(id, id)> didReceiveInAppPurchase_{"didReceiveInAppPurchase:"};
// Takes a typed NSURL* and answers an object reference.
inline constexpr Sel<Ref<Object>(id, NSURL*)> spamClickURLWithURL_{"spamClickURLWithURL:"};
// Takes a typed NSURL* and answers a bool.
inline constexpr Sel<bool(id, NSURL*)> isOrvaneAdURL_{"isOrvaneAdURL:"};
// The State category.
inline constexpr Sel<void(id)> willRequestAdURL{"willRequestAdURL"};
// In the State category only the two failure transitions carry an argument, an error as id; the
// rest take nothing.
inline constexpr Sel<void(id, id)> didFailToRetrieveSDKCoreWithError_{"didFailToRetrieveSDKCoreWithError:"};
inline constexpr Sel<void(id)> didReceiveAdURL{"didReceiveAdURL"};
inline constexpr Sel<void(id)> willFetchAdContent{"willFetchAdContent"};
inline constexpr Sel<void(id)> didFetchAdContent{"didFetchAdContent"};
inline constexpr Sel<void(id)> willProcessMediationResponse{"willProcessMediationResponse"};
// The error id, then two bools, in order: reload timer, then cancel pending actions.
inline constexpr Sel<void(id, id, bool, bool)> didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_{
    "didFailToReceiveAdWithError:shouldReloadTimer:shouldCancelPendingActions:"};
inline constexpr Sel<void(id)> didReceiveValidAd{"didReceiveValidAd"};
inline constexpr Sel<void(id)> willStartAdRendering{"willStartAdRendering"};
inline constexpr Sel<void(id)> willLoadAdHTMLInWebView{"willLoadAdHTMLInWebView"};
inline constexpr Sel<void(id)> didLoadAdHTMLInWebView{"didLoadAdHTMLInWebView"};
inline constexpr Sel<void(id)> didMakeAdImpression{"didMakeAdImpression"};
inline constexpr Sel<void(id)> willLeaveAppDueToClick{"willLeaveAppDueToClick"};
// resetState and invalidateState are distinct selectors, neither with an argument.
inline constexpr Sel<void(id)> resetState{"resetState"};
inline constexpr Sel<void(id)> invalidateState{"invalidateState"};
// Refresh.
inline constexpr Sel<void(id, double)> scheduleReloadTimer_{"scheduleReloadTimer:"};
// scheduleReloadTimer: above takes a double; this one takes nothing.
inline constexpr Sel<void(id)> scheduleAdReloadTimer{"scheduleAdReloadTimer"};
inline constexpr Sel<void(id)> deactivateReloadTimer{"deactivateReloadTimer"};
// The application notices take one id each.
inline constexpr Sel<void(id, id)> appWillBecomeInactive_{"appWillBecomeInactive:"};
inline constexpr Sel<void(id, id)> appDidBecomeActive_{"appDidBecomeActive:"};
inline constexpr Sel<void(id, id)> adWillPresentFullScreen_{"adWillPresentFullScreen:"};
inline constexpr Sel<void(id, id)> adDidRelinquishFullScreen_{"adDidRelinquishFullScreen:"};
// Viewability hooks and the later features' entry points (empty until those exist).
inline constexpr Sel<void(id, id)> bannerDidMoveToWindow_{"bannerDidMoveToWindow:"};
// The interstitial view notices take nothing, while bannerDidMoveToWindow: above takes one id.
inline constexpr Sel<void(id)> interstitialViewWillAppear{"interstitialViewWillAppear"};
inline constexpr Sel<void(id)> interstitialViewWillDisappear{"interstitialViewWillDisappear"};
// YBXSlot(MRAID) and YBXSlot(DeviceOrientation).
inline constexpr Sel<void(id)> willLoadMRAIDAd{"willLoadMRAIDAd"};
inline constexpr Sel<void(id)> didLoadMRAIDAd{"didLoadMRAIDAd"};
inline constexpr Sel<void(id)> didUnloadMRAIDAd{"didUnloadMRAIDAd"};
// Takes a visibility bool.
inline constexpr Sel<void(id, bool)> notifyMRAIDCreativeWithVisibility_{"notifyMRAIDCreativeWithVisibility:"};
inline constexpr Sel<void(id)> notifyOrientationToMRAIDCreative{"notifyOrientationToMRAIDCreative"};
inline constexpr Sel<void(id)> notifyDeviceFeatures{"notifyDeviceFeatures"};
inline constexpr Sel<void(id)> SDKDidBecomeReady{"SDKDidBecomeReady"};
// Begin and end take nothing; isListeningToDeviceOrientationChangeEvent below answers a bool.
inline constexpr Sel<void(id)> beginListeningToDeviceOrientationChangeEvent{"beginListeningToDeviceOrientationChangeEvent"};
inline constexpr Sel<void(id)> endListeningToDeviceOrientationChangeEvent{"endListeningToDeviceOrientationChangeEvent"};
// Takes an observer id and a plain runtime SEL, not one of the typed Sel declarations.
inline constexpr Sel<void(id, id, SEL)> addCreativeOrientationChangeObserver_selector_{"addCreativeOrientationChangeObserver:selector:"};
inline constexpr Sel<void(id)> didChangeDeviceOrientation{"didChangeDeviceOrientation"};
inline constexpr Sel<bool(id)> isListeningToDeviceOrientationChangeEvent{"isListeningToDeviceOrientationChangeEvent"};
// Answers a Rect by value.
inline constexpr Sel<Rect(id)> creativeViewBounds{"creativeViewBounds"};
inline constexpr Sel<void(id)> finishOptoraReporting{"finishOptoraReporting"};
inline constexpr Sel<void(id)> resetOptoraReporting{"resetOptoraReporting"};
inline constexpr Sel<bool(id)> monitoredViewIsSubviewOfDeviceScreen{"monitoredViewIsSubviewOfDeviceScreen"};
inline constexpr Sel<void(id)> disableSwipeToViewController{"disableSwipeToViewController"};
// sample, startMonitoring and stopMonitoring take nothing.
inline constexpr Sel<void(id)> sample{"sample"};
inline constexpr Sel<void(id)> startMonitoring{"startMonitoring"};
inline constexpr Sel<void(id)> stopMonitoring{"stopMonitoring"};
// YBXOptoraMonitor: the viewability sampler of one view.
inline constexpr Sel<Ref<Object>(id, id, Value)> initWithView_refreshIntervals_{"initWithView:refreshIntervals:"};
// Answers a double.
inline constexpr Sel<double(id)> nextRefreshInterval{"nextRefreshInterval"};
// The timer callback takes one id; updateViewBounds takes nothing.
inline constexpr Sel<void(id, id)> updateViewBoundsTimerCallback_{"updateViewBoundsTimerCallback:"};
inline constexpr Sel<void(id)> updateViewBounds{"updateViewBounds"};
// A Rect getter and setter pair, passed by value.
inline constexpr Sel<Rect(id)> monitoredViewVisibleBounds{"monitoredViewVisibleBounds"};
inline constexpr Sel<void(id, Rect)> setMonitoredViewVisibleBounds_{"setMonitoredViewVisibleBounds:"};
inline constexpr Sel<bool(id)> isMonitoredViewVisible{"isMonitoredViewVisible"};
// YBXOptoraMonitorDelegate.
inline constexpr Sel<void(id, id)> didRefreshOptoraMonitor_{"didRefreshOptoraMonitor:"};
// YBXSlot(OptoraMonitor): the reports of the slot's samples.
inline constexpr Sel<void(id)> optoraMonitorWillUnload{"optoraMonitorWillUnload"};
// Takes a params Value and answers a Value.
inline constexpr Sel<Value(id, Value)> optoraJSCommandWithParams_{"optoraJSCommandWithParams:"};
// Takes an id and an unloaded bool.
inline constexpr Sel<Value(id, id, bool)> optoraParameters_optoraUnloaded_{"optoraParameters:optoraUnloaded:"};
inline constexpr Sel<Value(id)> adFormat{"adFormat"};
// Takes a Rect by value and answers a Value.
inline constexpr Sel<Value(id, Rect)> dictionaryForBounds_{"dictionaryForBounds:"};
inline constexpr Sel<bool(id)> canEnableOptoraMonitoring{"canEnableOptoraMonitoring"};
// Answers an object. SDKCoreWebView_state above is the page's own state selector, with a different
// text.
inline constexpr Sel<Ref<Object>(id)> SDKCoreWebView{"SDKCoreWebView"};
// Unsigned.
inline constexpr Sel<unsigned long long(id)> optoraMonitorSequenceNumber{"optoraMonitorSequenceNumber"};
// YBXWebViewOptoraMonitoring.
inline constexpr Sel<void(id, id)> webViewDidChangeOptoraVisibility_{"webViewDidChangeOptoraVisibility:"};
// YBXSlot(SwipeToViewController)'s check before each viewability report.
inline constexpr Sel<bool(id)> canEnableSwipeToViewController{"canEnableSwipeToViewController"};
// YBXSlot(SwipeToViewController): the pan on the ad that pulls up the store sheet.
inline constexpr Sel<void(id)> enableSwipeToViewController{"enableSwipeToViewController"};
// YBXSwipeToViewControllerPMSGHandler's: (argument dictionary).
inline constexpr Sel<void(id, Value)> enableSwipeToViewController_{"enableSwipeToViewController:"};
// enable and disable take the argument dictionary Value. The slot's disableSwipeToViewController
// above has no colon and is a different selector.
inline constexpr Sel<void(id, Value)> disableSwipeToViewController_{"disableSwipeToViewController:"};
inline constexpr Sel<void(id)> setUpAnimationController{"setUpAnimationController"};
// The slot's and the interaction controller's: (pan recognizer).
inline constexpr Sel<void(id, id)> handlePanGesture_{"handlePanGesture:"};
inline constexpr Sel<void(id)> loadStoreProductViewController{"loadStoreProductViewController"};
// (point in window coordinates, the swipe view)
inline constexpr Sel<bool(id, Point, id)> shouldProcessTouch_inView_{"shouldProcessTouch:inView:"};
// Two bools, neither with a setter declared.
inline constexpr Sel<bool(id)> swipeToViewControllerEnabled{"swipeToViewControllerEnabled"};
inline constexpr Sel<bool(id)> swipeToViewControllerAnimationControllerInitialized{"swipeToViewControllerAnimationControllerInitialized"};
inline constexpr Sel<Ref<Object>(id)> animation{"animation"};
inline constexpr Sel<Ref<Object>(id)> animationController{"animationController"};
inline constexpr Sel<Ref<Object>(id)> swipeGestureRecognizer{"swipeGestureRecognizer"};
inline constexpr Sel<Ref<Object>(id)> swipeableStoreProductViewController{"swipeableStoreProductViewController"};
inline constexpr Sel<Ref<Object>(id)> strongSlotForSwipeToViewController{"strongSlotForSwipeToViewController"};
inline constexpr Sel<Value(id)> savedParamsForCheckingSwipeToViewController{"savedParamsForCheckingSwipeToViewController"};
// The interaction controller's delegate: (interaction controller).
inline constexpr Sel<void(id, id)> animationControllerDidFinishAnimationTransition_{"animationControllerDidFinishAnimationTransition:"};
// The cancel counterpart of the finish call, both taking the interaction controller as id.
inline constexpr Sel<void(id, id)> animationControllerDidCancelAnimationTransition_{"animationControllerDidCancelAnimationTransition:"};
// YBXPercentDrivenUserInteractionAnimationController.
inline constexpr Sel<Ref<Object>(id)> transitionAnimation{"transitionAnimation"};
// A setter taking id.
inline constexpr Sel<void(id, id)> setTransitionAnimation_{"setTransitionAnimation:"};
// YBXViewControllerFullScreenSwipeAnimation.
inline constexpr Sel<void(id)> willAnimatePresentation{"willAnimatePresentation"};
// Two animation notices with no argument.
inline constexpr Sel<void(id)> willAnimateDismissal{"willAnimateDismissal"};
// A signed direction pair.
inline constexpr Sel<long long(id)> direction{"direction"};
inline constexpr Sel<void(id, long long)> setDirection_{"setDirection:"};
// A double pair.
inline constexpr Sel<double(id)> startY{"startY"};
inline constexpr Sel<void(id, double)> setStartY_{"setStartY:"};
inline constexpr Sel<Ref<Object>(id)> draggableView{"draggableView"};
inline constexpr Sel<void(id, id)> setDraggableView_{"setDraggableView:"};
// A double pair.
inline constexpr Sel<double(id)> transitionDuration{"transitionDuration"};
inline constexpr Sel<void(id, double)> setTransitionDuration_{"setTransitionDuration:"};
inline constexpr Sel<bool(id)> presenting{"presenting"};
// Rect getters, answered by value.
inline constexpr Sel<Rect(id)> draggableViewEndFrameAfterAnimation{"draggableViewEndFrameAfterAnimation"};
inline constexpr Sel<Rect(id)> animatedViewFrameBeforeAnimation{"animatedViewFrameBeforeAnimation"};
inline constexpr Sel<bool(id)> draggableViewShownOnPresentation{"draggableViewShownOnPresentation"};
// YBXAnimationContext.
inline constexpr Sel<Ref<Object>(id)> animatedViewController{"animatedViewController"};
// Four Rect getters.
inline constexpr Sel<Rect(id)> animatedViewStartFrame{"animatedViewStartFrame"};
inline constexpr Sel<Rect(id)> animatedViewEndFrame{"animatedViewEndFrame"};
inline constexpr Sel<Rect(id)> draggableViewStartFrame{"draggableViewStartFrame"};
inline constexpr Sel<Rect(id)> draggableViewEndFrame{"draggableViewEndFrame"};
inline constexpr Sel<Ref<Object>(id)> draggableViewScreenshot{"draggableViewScreenshot"};
// YBXOptoraPMSGHandler.
inline constexpr Sel<void(id, Value)> didReceiveOptoraUntrackOptoraNotification_{"didReceiveOptoraUntrackOptoraNotification:"};
// Each takes the message dictionary as a Value.
inline constexpr Sel<void(id, Value)> didReceiveOptoraVisibilityChangedNotification_{"didReceiveOptoraVisibilityChangedNotification:"};
// Response processing.
inline constexpr Sel<void(id)> resetRequestState{"resetRequestState"};
// resetRequestState takes nothing; the response calls take the response object as id.
inline constexpr Sel<void(id, id)> finishedLoadingAdResponse_{"finishedLoadingAdResponse:"};
inline constexpr Sel<void(id, id)> processAdResponse_{"processAdResponse:"};
inline constexpr Sel<void(id, id)> processMediationAdResponse_{"processMediationAdResponse:"};
inline constexpr Sel<void(id, id)> processCustomRenderingAdResponse_{"processCustomRenderingAdResponse:"};
// Takes the ad size struct by value and the valid sizes as a Value, and answers a bool.
inline constexpr Sel<bool(id, YBXAdSize, Value)> validateAdResponseWithAdSize_andValidAdSizes_{"validateAdResponseWithAdSize:andValidAdSizes:"};
inline constexpr Sel<void(id, id)> loadAdNetworkJavaScriptRequest_{"loadAdNetworkJavaScriptRequest:"};
// Properties.
inline constexpr Sel<Ref<Object>(id)> slotDelegate{"slotDelegate"};
// Three delegate properties, each an object getter with an id setter.
inline constexpr Sel<void(id, id)> setSlotDelegate_{"setSlotDelegate:"};
inline constexpr Sel<Ref<Object>(id)> adEventDelegate{"adEventDelegate"};
inline constexpr Sel<void(id, id)> setAdEventDelegate_{"setAdEventDelegate:"};
inline constexpr Sel<Ref<Object>(id)> adResponseDelegate{"adResponseDelegate"};
inline constexpr Sel<void(id, id)> setAdResponseDelegate_{"setAdResponseDelegate:"};
inline constexpr Sel<Ref<Object>(id)> loadingAd{"loadingAd"};
inline constexpr Sel<Ref<Object>(id)> webViewDelegate{"webViewDelegate"};
inline constexpr Sel<Ref<Object>(id)> slotStats{"slotStats"};
inline constexpr Sel<Ref<Object>(id)> adMediationGlue{"adMediationGlue"};
inline constexpr Sel<Ref<Object>(id)> optoraMonitor{"optoraMonitor"};
inline constexpr Sel<Ref<Object>(id)> interstitial{"interstitial"};
inline constexpr Sel<void(id, id)> setInterstitial_{"setInterstitial:"};
inline constexpr Sel<Value(id)> requestID{"requestID"};
// isReloadable is written through setReloadable:, without the 'Is'.
inline constexpr Sel<bool(id)> isReloadable{"isReloadable"};
inline constexpr Sel<void(id, bool)> setReloadable_{"setReloadable:"};
// A bool pair whose setter keeps the name.
inline constexpr Sel<bool(id)> manualImpressionsEnabled{"manualImpressionsEnabled"};
inline constexpr Sel<void(id, bool)> setManualImpressionsEnabled_{"setManualImpressionsEnabled:"};
inline constexpr Sel<bool(id)> calledLoadAndDisplayRequest{"calledLoadAndDisplayRequest"};
inline constexpr Sel<void(id, bool)> setCalledLoadAndDisplayRequest_{"setCalledLoadAndDisplayRequest:"};
inline constexpr Sel<double(id)> timeLastLoaded{"timeLastLoaded"};
// Answers a Size by value.
inline constexpr Sel<Size(id)> newAdSize{"newAdSize"};
// YBXSlotDelegate (all optional).
inline constexpr Sel<bool(id, id)> slotShouldReloadCurrentRequest_{"slotShouldReloadCurrentRequest:"};
// Takes the slot and answers a Value.
inline constexpr Sel<Value(id, id)> coordinatesOfContentInScreen_{"coordinatesOfContentInScreen:"};
inline constexpr Sel<Ref<Object>(id)> swipeToViewControllerView{"swipeToViewControllerView"};
inline constexpr Sel<bool(id)> createdOnMediationRequest{"createdOnMediationRequest"};
inline constexpr Sel<void(id, id, id)> slot_didReceiveAdView_{"slot:didReceiveAdView:"};
// Takes the size struct and a reload bool.
inline constexpr Sel<void(id, YBXAdSize, bool)> setAdSize_andReload_{"setAdSize:andReload:"};
// The slot, then the size struct.
inline constexpr Sel<void(id, id, YBXAdSize)> slot_willResizeToAdSize_{"slot:willResizeToAdSize:"};
// The slot, then the event Value and the info Value.
inline constexpr Sel<void(id, id, Value, Value)> slot_didReceiveAppEvent_withInfo_{"slot:didReceiveAppEvent:withInfo:"};
// The slot and the ad, answering a bool.
inline constexpr Sel<bool(id, id, id)> slot_shouldUseCustomRenderingForAd_{"slot:shouldUseCustomRenderingForAd:"};
// YBXSlotAdEventDelegate (the first two required).
inline constexpr Sel<void(id, id)> slotFinishedLoadingAdContent_{"slotFinishedLoadingAdContent:"};
inline constexpr Sel<void(id, id, id)> slot_didFailToLoadAdContentWithError_{"slot:didFailToLoadAdContentWithError:"};
// The screen notices take only the slot.
inline constexpr Sel<void(id, id)> slotWillPresentScreen_{"slotWillPresentScreen:"};
inline constexpr Sel<void(id, id)> slotWillDismissScreen_{"slotWillDismissScreen:"};
inline constexpr Sel<void(id, id)> slotDidDismissScreen_{"slotDidDismissScreen:"};
inline constexpr Sel<void(id, id)> slotWillLeaveApplication_{"slotWillLeaveApplication:"};
// YBXSlotAdResponseDelegate.
inline constexpr Sel<bool(id, id, id)> slot_didReceiveAd_{"slot:didReceiveAd:"};
// The slot, then the error.
inline constexpr Sel<void(id, id, id)> slot_didFailToReceiveAdWithError_{"slot:didFailToReceiveAdWithError:"};
// YBXSDKCoreControllerDelegate as the slot adopts it; requestParameters and
// setRequestID: may be sent from the controller's request queue.
inline constexpr Sel<Value(id, Value)> multipleAdSizeParameterFromSizes_{"multipleAdSizeParameterFromSizes:"};

// What the slot sends to its seams: the banner web view delegate and its
// opener, the mediation glue, the toolbar credentials, the purchase observer.
inline constexpr Sel<Ref<Object>(id, id)> initWithSlot_{"initWithSlot:"};
inline constexpr Sel<Ref<Object>(id)> opener{"opener"};
inline constexpr Sel<Ref<Object>(id)> slot{"slot"};
inline constexpr Sel<void(id, id)> setSlot_{"setSlot:"};
// A bool pair whose setter keeps the name.
inline constexpr Sel<bool(id)> autoClickProtected{"autoClickProtected"};
inline constexpr Sel<void(id, bool)> setAutoClickProtected_{"setAutoClickProtected:"};
// Takes the new type as id and answers a bool.
inline constexpr Sel<bool(id, id)> changeAdTypeTo_{"changeAdTypeTo:"};
inline constexpr Sel<Ref<Object>(id)> mediationManager{"mediationManager"};
// YBXWebView: touched by the user since the last load.
inline constexpr Sel<bool(id)> touched{"touched"};
// setTouched: writes the bool that touched above answers.
inline constexpr Sel<void(id, bool)> setTouched_{"setTouched:"};
// Class methods: a bool check and a lock object.
inline constexpr Sel<bool(id)> hasToolbarCredentials{"hasToolbarCredentials"};  // class method
inline constexpr Sel<Ref<Object>(id)> credentialsLock{"credentialsLock"};  // class method
// Takes the credentials Value; clearCredentials below takes nothing.
inline constexpr Sel<void(id, Value)> storeCredentials_{"storeCredentials:"};
inline constexpr Sel<void(id)> clearCredentials{"clearCredentials"};
// YBXPublisherToolbarController
inline constexpr Sel<Ref<Object>(id)> jsWebView{"jsWebView"};
inline constexpr Sel<Ref<Object>(id)> oauthWebView{"oauthWebView"};
inline constexpr Sel<Ref<Object>(id)> spinnyWheel{"spinnyWheel"};
inline constexpr Sel<Ref<Object>(id)> helperJS{"helperJS"};
inline constexpr Sel<void(id)> loadJavaScript{"loadJavaScript"};
inline constexpr Sel<void(id)> launchToolbar{"launchToolbar"};
inline constexpr Sel<void(id, Value)> loadAuthenticationUri_{"loadAuthenticationUri:"};
inline constexpr Sel<void(id, Value)> decodeImpression_{"decodeImpression:"};
// (method name, argument or nil, wrapped as a string)
inline constexpr Sel<void(id, Value, Value, bool)> callJavaScriptMethod_withArgument_wrappedAsString_{
    "callJavaScriptMethod:withArgument:wrappedAsString:"};
// A bool.
inline constexpr Sel<bool(id)> isDefaultPurchaseFlowEnabled{"isDefaultPurchaseFlowEnabled"};
// A slot (YBXSlot): whether it is mediating the request being made.
// An ad (YBXAd): its own statistics, a YBXStatisticDictionary.
// YBXApplication's store metadata, a dictionary.
inline constexpr Sel<Value(id)> iTunesMetadata{"iTunesMetadata"};
// Class methods of later folders' classes that the application's early
// activities send by name: YBXMRAIDInterceptor's and YBXMAdNetworkAdapter's.
inline constexpr Sel<void(id)> allow{"allow"};
// A class method answering a Value.
inline constexpr Sel<Value(id)> availableAdapterNames{"availableAdapterNames"};

// YBXAbsoluteTime
inline constexpr Sel<Value(id)> absoluteTimeInMilliseconds{"absoluteTimeInMilliseconds"};

// YBXTiming
inline constexpr Sel<double(id)> counter{"counter"};
// Two inits, one from a category Value and one from a dictionary representation Value.
inline constexpr Sel<Ref<Object>(id, Value)> initWithCategory_{"initWithCategory:"};
inline constexpr Sel<Ref<Object>(id, Value)> initWithDictionaryRepresentation_{"initWithDictionaryRepresentation:"};
// Takes the zone as an untyped void*.
inline constexpr Sel<Ref<Object>(id, void*)> copyWithZone_{"copyWithZone:"};
inline constexpr Sel<Value(id)> dictionaryRepresentation{"dictionaryRepresentation"};
inline constexpr Sel<Value(id)> category{"category"};
// A bool pair written through setExplicitEnd:.
inline constexpr Sel<bool(id)> explicitEnd{"explicitEnd"};
inline constexpr Sel<void(id, bool)> setExplicitEnd_{"setExplicitEnd:"};
// Doubles.
inline constexpr Sel<double(id)> startTimestamp{"startTimestamp"};
inline constexpr Sel<double(id)> endTimestamp{"endTimestamp"};
inline constexpr Sel<void(id)> end{"end"};
// Unsigned long. The string form below answers a std::string, never nil.
inline constexpr Sel<unsigned long(id)> elapsedMilliseconds{"elapsedMilliseconds"};
inline constexpr Sel<std::string(id)> elapsedMillisecondsString{"elapsedMillisecondsString"};
inline constexpr Sel<bool(id)> isActive{"isActive"};
// setValue:forKey: takes the key as a Value, while valueForKey: and removeValueForKey: take it as
// a std::string, so a key built for one must be converted for the others.
inline constexpr Sel<void(id, Value, Value)> setValue_forKey_{"setValue:forKey:"};
inline constexpr Sel<Value(id, std::string)> valueForKey_{"valueForKey:"};
inline constexpr Sel<void(id, std::string)> removeValueForKey_{"removeValueForKey:"};
inline constexpr Sel<Value(id)> keysAndValues{"keysAndValues"};

// YBXTimingManager
inline constexpr Sel<Value(id)> timings{"timings"};
inline constexpr Sel<Value(id)> categories{"categories"};
// Adds an existing timing object. addTimingWithCategory: below makes one from a category Value and
// answers it.
inline constexpr Sel<void(id, id)> addTiming_{"addTiming:"};
inline constexpr Sel<Ref<Object>(id, Value)> addTimingWithCategory_{"addTimingWithCategory:"};
// The category as a std::string, answering an object.
inline constexpr Sel<Ref<Object>(id, std::string)> timingForCategory_{"timingForCategory:"};
// Removal by object, by std::string category, or by many categories as one Value.
inline constexpr Sel<void(id, id)> removeTiming_{"removeTiming:"};
inline constexpr Sel<void(id, std::string)> removeTimingForCategory_{"removeTimingForCategory:"};
inline constexpr Sel<void(id, Value)> removeTimingsForCategories_{"removeTimingsForCategories:"};
inline constexpr Sel<void(id)> removeAllTimings{"removeAllTimings"};
// Load and save both take nothing.
inline constexpr Sel<void(id)> loadPersistentTimings{"loadPersistentTimings"};
inline constexpr Sel<void(id)> savePersistentTimings{"savePersistentTimings"};
// Shared with YBXStatisticsCore and YBXSlotStatistics.
inline constexpr Sel<Value(id)> identifier{"identifier"};
// identifier as a Value, shared by three classes per the group's note.
inline constexpr Sel<void(id, Value)> setIdentifier_{"setIdentifier:"};
inline constexpr Sel<void(id)> synchronize{"synchronize"};

// YBXStatisticsCore
inline constexpr Sel<void(id, Value, std::string)> setString_forKey_{"setString:forKey:"};
// Each typed setter takes the value as a Value and the key as a std::string.
inline constexpr Sel<void(id, Value, std::string)> setNumber_forKey_{"setNumber:forKey:"};
inline constexpr Sel<void(id, Value, std::string)> setDate_forKey_{"setDate:forKey:"};
inline constexpr Sel<void(id, Value, std::string)> setArray_forKey_{"setArray:forKey:"};
inline constexpr Sel<void(id, Value, std::string)> setDictionary_forKey_{"setDictionary:forKey:"};
// The class to match is named by a std::string.
inline constexpr Sel<void(id, Value, std::string, std::string)> setObject_forKey_matchingClass_{"setObject:forKey:matchingClass:"};
// Each typed getter takes the key as a std::string and answers a Value.
inline constexpr Sel<Value(id, std::string)> stringForKey_{"stringForKey:"};
inline constexpr Sel<Value(id, std::string)> numberForKey_{"numberForKey:"};
inline constexpr Sel<Value(id, std::string)> dateForKey_{"dateForKey:"};
inline constexpr Sel<Value(id, std::string)> arrayForKey_{"arrayForKey:"};
inline constexpr Sel<Value(id, std::string)> dictionaryForKey_{"dictionaryForKey:"};
// Takes a signed amount and the key, and answers a long long.
inline constexpr Sel<long long(id, long long, std::string)> addValue_numberForKey_{"addValue:numberForKey:"};
inline constexpr Sel<void(id, Value, std::string)> appendValue_arrayForKey_{"appendValue:arrayForKey:"};
inline constexpr Sel<void(id, std::string)> removeObjectForKey_{"removeObjectForKey:"};
inline constexpr Sel<void(id)> loadPersistentStatistics{"loadPersistentStatistics"};
inline constexpr Sel<void(id)> savePersistentStatistics{"savePersistentStatistics"};

// YBXStatistics (statistics, parameters: see the shared ones above)
inline constexpr Sel<Value(id)> allTimingNames{"allTimingNames"};
inline constexpr Sel<Value(id)> allCounterNames{"allCounterNames"};
inline constexpr Sel<Ref<Object>(id)> timingMgr{"timingMgr"};
// The name as a std::string, answering an object.
inline constexpr Sel<Ref<Object>(id, std::string)> timingNamed_{"timingNamed:"};
// The name and an explicit-end bool.
inline constexpr Sel<void(id, std::string, bool)> startTimingNamed_withExplicitEnd_{"startTimingNamed:withExplicitEnd:"};
inline constexpr Sel<void(id, std::string)> endTimingNamed_{"endTimingNamed:"};
inline constexpr Sel<void(id, std::string)> removeTimingNamed_{"removeTimingNamed:"};
inline constexpr Sel<void(id, std::string)> incrementParameterCount_{"incrementParameterCount:"};
inline constexpr Sel<void(id, std::string)> resetParameterCount_{"resetParameterCount:"};
// Answers an unsigned long long.
inline constexpr Sel<unsigned long long(id, std::string)> valueForParameter_{"valueForParameter:"};
inline constexpr Sel<void(id, std::string)> setFlagWithParameterName_{"setFlagWithParameterName:"};
inline constexpr Sel<void(id, std::string)> resetFlagWithParameterName_{"resetFlagWithParameterName:"};

// YBXSlotStatistics

// YBXStatisticDictionary and its delegate protocol
// YBXStatisticDictionaryDelegate: a nil queue means the delegate is never told.
inline constexpr Sel<dispatch_queue_t(id)> notificationQueue{"notificationQueue"};
// The one delegate call, taking the dictionary as id.
inline constexpr Sel<void(id, id)> didUpdateStatisticDictionary_{"didUpdateStatisticDictionary:"};

// The label as a std::string and the delegate as id.
inline constexpr Sel<Ref<Object>(id, std::string, id)> initWithQueueLabel_delegate_{"initWithQueueLabel:delegate:"};
inline constexpr Sel<Ref<Object>(id, id)> initWithDelegate_{"initWithDelegate:"};
// The value as a Value, the key as a std::string, and a notify bool.
inline constexpr Sel<void(id, Value, std::string, bool)> setObject_forKey_shouldNotifyDelegate_{"setObject:forKey:shouldNotifyDelegate:"};
// The subscript setter has no notify flag.
inline constexpr Sel<void(id, Value, std::string)> setObject_forKeyedSubscript_{"setObject:forKeyedSubscript:"};
inline constexpr Sel<Value(id, std::string)> objectForKey_{"objectForKey:"};
inline constexpr Sel<Value(id, std::string)> objectForKeyedSubscript_{"objectForKeyedSubscript:"};
// A decimal Value added to a number key, with a notify bool.
inline constexpr Sel<void(id, Value, std::string, bool)> addDecimalNumber_toNumberForKey_shouldNotifyDelegate_{
    "addDecimalNumber:toNumberForKey:shouldNotifyDelegate:"};
inline constexpr Sel<void(id, std::string, bool)> incrementNumberForKey_shouldNotifyDelegate_{"incrementNumberForKey:shouldNotifyDelegate:"};
inline constexpr Sel<void(id, std::string, bool)> decrementNumberForKey_shouldNotifyDelegate_{"decrementNumberForKey:shouldNotifyDelegate:"};
inline constexpr Sel<void(id, Value, std::string, bool)> addObject_toArrayWithKey_shouldNotifyDelegate_{
    "addObject:toArrayWithKey:shouldNotifyDelegate:"};
inline constexpr Sel<Value(id)> dictionary{"dictionary"};
inline constexpr Sel<void(id)> didFinishModifying{"didFinishModifying"};

// YBXSession
inline constexpr Sel<unsigned long long(id)> sessionID{"sessionID"};

// YBXApplication and its YBXStatisticsAdditions
inline constexpr Sel<bool(id)> appFinishedLaunching{"appFinishedLaunching"};
inline constexpr Sel<bool(id)> isAppActive{"isAppActive"};
inline constexpr Sel<Value(id)> iTunesMetadataPath{"iTunesMetadataPath"};
inline constexpr Sel<Value(id, Value)> normalizedWebViewNavigationSchemes_{"normalizedWebViewNavigationSchemes:"};
// Three dispatch_queue_t getters; each queue is answered directly, not wrapped as an object.
inline constexpr Sel<dispatch_queue_t(id)> notificationSerialQueue{"notificationSerialQueue"};
inline constexpr Sel<dispatch_queue_t(id)> statisticsSerialQueue{"statisticsSerialQueue"};
inline constexpr Sel<dispatch_queue_t(id)> lockQueue{"lockQueue"};
inline constexpr Sel<Ref<Object>(id)> discardableStoreProductViewControllerAppCache{"discardableStoreProductViewControllerAppCache"};
inline constexpr Sel<Value(id)> pendingAdStatistics{"pendingAdStatistics"};
// Takes the statistics Value.
inline constexpr Sel<void(id, Value)> didNotSendAdStatistics_{"didNotSendAdStatistics:"};
inline constexpr Sel<bool(id)> verifyCategoryMethodAvailability{"verifyCategoryMethodAvailability"};
inline constexpr Sel<void(id)> runEarlyActivities{"runEarlyActivities"};
inline constexpr Sel<void(id)> load{"load"};
// YBXStatisticsAdditions
inline constexpr Sel<Ref<Object>(id, Value)> slotStatisticsForSlotID_{"slotStatisticsForSlotID:"};
inline constexpr Sel<Value(id)> slotStatisticsDictionary{"slotStatisticsDictionary"};
inline constexpr Sel<void(id, id)> willLeaveApplicationDueToClickOnAd_{"willLeaveApplicationDueToClickOnAd:"};
inline constexpr Sel<void(id)> didBecomeActive{"didBecomeActive"};
// An increment and decrement pair with no argument.
inline constexpr Sel<void(id)> incrementTotalAdRequestCount{"incrementTotalAdRequestCount"};
inline constexpr Sel<void(id)> decrementTotalAdRequestCount{"decrementTotalAdRequestCount"};
inline constexpr Sel<void(id)> incrementTotalAdClickCount{"incrementTotalAdClickCount"};
inline constexpr Sel<void(id)> incrementSequenceNumber{"incrementSequenceNumber"};
inline constexpr Sel<Value(id)> timeSinceFirstAdRequestInMilliseconds{"timeSinceFirstAdRequestInMilliseconds"};
// Takes the slot as id.
inline constexpr Sel<Value(id, id)> nextRequestStatisticsDictionaryForSlot_{"nextRequestStatisticsDictionaryForSlot:"};

// YBXMRAIDInterceptor
inline constexpr Sel<void(id)> disallow{"disallow"};
inline constexpr Sel<void(id)> enableCanInitWithRequest{"enableCanInitWithRequest"};
inline constexpr Sel<void(id)> disableCanInitWithRequest{"disableCanInitWithRequest"};
inline constexpr Sel<void(id)> resetCanInitWithRequestCounter{"resetCanInitWithRequestCounter"};
inline constexpr Sel<bool(id)> canInitWithRequestIsEnabled{"canInitWithRequestIsEnabled"};
inline constexpr Sel<bool(id)> isAllowed{"isAllowed"};
// Takes a typed NSURL*.
inline constexpr Sel<bool(id, NSURL*)> urlIsAnImplementationPath_{"urlIsAnImplementationPath:"};
// Takes the request as id. 'referer' with one r is part of the selector text.
inline constexpr Sel<Ref<Object>(id, id)> refererURLFromRequest_{"refererURLFromRequest:"};
inline constexpr Sel<bool(id, id)> shouldRedirectForMRAID_{"shouldRedirectForMRAID:"};
inline constexpr Sel<Value(id)> mraidLocationToLoad{"mraidLocationToLoad"};

// The built-in adapters: YBXMAdapterOrvaneMarlexAds, YBXMAdapterHTML (and its
// YBXMWebViewRenderedChecker), YBXMAdapterCustomEvents and the custom-event
// protocols, YBXCustomEventExtras.
inline constexpr Sel<Ref<Object>(id)> banner{"banner"};
// passbackUrl has a lowercase 'rl', unlike adNetworkPassbackURL above; a send must match its case.
inline constexpr Sel<Value(id)> passbackUrl{"passbackUrl"};
inline constexpr Sel<Ref<Object>(id)> webViewRenderedChecker{"webViewRenderedChecker"};
inline constexpr Sel<Ref<Object>(id)> checkRenderingTimer{"checkRenderingTimer"};
// Unsigned.
inline constexpr Sel<unsigned long long(id)> checkRenderingCount{"checkRenderingCount"};
inline constexpr Sel<void(id, id)> checkRendering_{"checkRendering:"};  // the polling timer's firing
// Takes two ids. initWithWebView: near the web-app controller is a different selector.
inline constexpr Sel<Ref<Object>(id, id, id)> initWithWebView_delegate_{"initWithWebView:delegate:"};
inline constexpr Sel<void(id)> checkIsContentRenderedInWebView{"checkIsContentRenderedInWebView"};
inline constexpr Sel<void(id, id, bool)> webView_isRendered_{"webView:isRendered:"};
// Takes an image and a colour, and answers a double.
inline constexpr Sel<double(id, id, id)> percentOfImage_ofColor_{"percentOfImage:ofColor:"};
inline constexpr Sel<Ref<Object>(id)> customEventBanner{"customEventBanner"};
inline constexpr Sel<Ref<Object>(id)> customEventInterstitial{"customEventInterstitial"};
// The size struct first, then the parameter and label Values, then the request as id.
inline constexpr Sel<void(id, YBXAdSize, Value, Value, id)> requestBannerAd_parameter_label_request_{"requestBannerAd:parameter:label:request:"};
inline constexpr Sel<void(id, Value, Value, id)> requestInterstitialAdWithParameter_label_request_{
    "requestInterstitialAdWithParameter:label:request:"};
// (custom event, view / error / nothing)
inline constexpr Sel<void(id, id, id)> customEventBanner_didReceiveAd_{"customEventBanner:didReceiveAd:"};
inline constexpr Sel<void(id, id, id)> customEventBanner_didFailAd_{"customEventBanner:didFailAd:"};
inline constexpr Sel<void(id, id, id)> customEventBanner_clickDidOccurInAd_{"customEventBanner:clickDidOccurInAd:"};
inline constexpr Sel<void(id, id)> customEventBannerWillPresentModal_{"customEventBannerWillPresentModal:"};
inline constexpr Sel<void(id, id)> customEventBannerWillDismissModal_{"customEventBannerWillDismissModal:"};
inline constexpr Sel<void(id, id)> customEventBannerDidDismissModal_{"customEventBannerDidDismissModal:"};
inline constexpr Sel<void(id, id)> customEventBannerWillLeaveApplication_{"customEventBannerWillLeaveApplication:"};
inline constexpr Sel<void(id, id, id)> customEventInterstitial_didReceiveAd_{"customEventInterstitial:didReceiveAd:"};
inline constexpr Sel<void(id, id, id)> customEventInterstitial_didFailAd_{"customEventInterstitial:didFailAd:"};
inline constexpr Sel<void(id, id)> customEventInterstitialWillPresent_{"customEventInterstitialWillPresent:"};
inline constexpr Sel<void(id, id)> customEventInterstitialWillDismiss_{"customEventInterstitialWillDismiss:"};
inline constexpr Sel<void(id, id)> customEventInterstitialDidDismiss_{"customEventInterstitialDidDismiss:"};
inline constexpr Sel<void(id, id)> customEventInterstitialWillLeaveApplication_{"customEventInterstitialWillLeaveApplication:"};
// YBXCustomEventRequest (userGender, userBirthday, userHasLocation, userLatitude, userLongitude,
// userLocationAccuracyInMeters, userLocationDescription, userKeywords, additionalParameters,
// isTesting: above and below).
inline constexpr Sel<void(id, Value, Value)> setExtras_forLabel_{"setExtras:forLabel:"};
// Extras per label, set with two Values and read with one.
inline constexpr Sel<Value(id, Value)> extrasForLabel_{"extrasForLabel:"};
inline constexpr Sel<void(id)> removeAllExtras{"removeAllExtras"};
inline constexpr Sel<Value(id)> allExtras{"allExtras"};

// YBXDevice's network monitor (YBXNetwork).
inline constexpr Sel<Ref<Object>(id)> network{"network"};

// YBXLocation.
inline constexpr Sel<Ref<Object>(id, double, double, double)> initWithLatitude_longitude_accuracy_{"initWithLatitude:longitude:accuracy:"};
// Takes the description as a Value.
inline constexpr Sel<Ref<Object>(id, Value)> initWithLocationDescription_{"initWithLocationDescription:"};

// YBXRequest. The request class method is the platform's `request`.
inline constexpr Sel<long long(id, Value)> requestTypeFromString_{"requestTypeFromString:"};
inline constexpr Sel<Value(id)> networkExtrasAdditionalParameters{"networkExtrasAdditionalParameters"};
inline constexpr Sel<Value(id)> networkExtrasMap{"networkExtrasMap"};
inline constexpr Sel<Value(id)> genderString{"genderString"};
inline constexpr Sel<Value(id)> birthdayString{"birthdayString"};
inline constexpr Sel<Value(id)> contentURLString{"contentURLString"};
inline constexpr Sel<Value(id)> analyticsIDs{"analyticsIDs"};
inline constexpr Sel<bool(id)> isATestDevice{"isATestDevice"};
// (the parameters being built)
inline constexpr Sel<void(id, Value::Dictionary*)> addQRTParameters_{"addQRTParameters:"};
inline constexpr Sel<Value(id)> privateMediationExtras{"privateMediationExtras"};
inline constexpr Sel<void(id, Value)> setPrivateMediationExtras_{"setPrivateMediationExtras:"};
inline constexpr Sel<Value(id)> formatParameters{"formatParameters"};
inline constexpr Sel<void(id, Value)> setFormatParameters_{"setFormatParameters:"};
// YBXRequestVersionInfo (class methods of YBXRequest).
inline constexpr Sel<std::string(id)> sdkVersionMetadata{"sdkVersionMetadata"};
// Each answers a std::string.
inline constexpr Sel<std::string(id)> sdkVersionIdentifiers{"sdkVersionIdentifiers"};
inline constexpr Sel<std::string(id)> extendedSDKVersionNumber{"extendedSDKVersionNumber"};

// YBXSearchRequest. Colours are UIColor objects or nil; setBackgroundColor:
// and setBorderColor: are UIKit's.
inline constexpr Sel<Value(id)> query{"query"};
inline constexpr Sel<void(id, Value)> setQuery_{"setQuery:"};
inline constexpr Sel<Ref<Object>(id)> gradientFrom{"gradientFrom"};
inline constexpr Sel<void(id, id)> setGradientFrom_{"setGradientFrom:"};
inline constexpr Sel<Ref<Object>(id)> gradientTo{"gradientTo"};
inline constexpr Sel<void(id, id)> setGradientTo_{"setGradientTo:"};
inline constexpr Sel<Ref<Object>(id)> headerColor{"headerColor"};
inline constexpr Sel<void(id, id)> setHeaderColor_{"setHeaderColor:"};
inline constexpr Sel<Ref<Object>(id)> descriptionTextColor{"descriptionTextColor"};
inline constexpr Sel<void(id, id)> setDescriptionTextColor_{"setDescriptionTextColor:"};
inline constexpr Sel<Ref<Object>(id)> anchorTextColor{"anchorTextColor"};
inline constexpr Sel<void(id, id)> setAnchorTextColor_{"setAnchorTextColor:"};
inline constexpr Sel<Value(id)> fontFamily{"fontFamily"};
inline constexpr Sel<void(id, Value)> setFontFamily_{"setFontFamily:"};
inline constexpr Sel<unsigned long long(id)> headerTextSize{"headerTextSize"};
inline constexpr Sel<void(id, unsigned long long)> setHeaderTextSize_{"setHeaderTextSize:"};
// Unsigned; getBorderTypeString: below turns such a code into text.
inline constexpr Sel<unsigned long long(id)> borderType{"borderType"};
inline constexpr Sel<void(id, unsigned long long)> setBorderType_{"setBorderType:"};
inline constexpr Sel<unsigned long long(id)> borderThickness{"borderThickness"};
inline constexpr Sel<void(id, unsigned long long)> setBorderThickness_{"setBorderThickness:"};
inline constexpr Sel<Value(id)> customChannels{"customChannels"};
inline constexpr Sel<void(id, Value)> setCustomChannels_{"setCustomChannels:"};
// Despite its name this is an unsigned code, not a UIColor like the colours above;
// getCallButtonTypeString: answers its text.
inline constexpr Sel<unsigned long long(id)> callButtonColor{"callButtonColor"};
inline constexpr Sel<void(id, unsigned long long)> setCallButtonColor_{"setCallButtonColor:"};
// Takes a colour id and answers a Value.
inline constexpr Sel<Value(id, id)> hexStringFromColor_{"hexStringFromColor:"};
inline constexpr Sel<std::string(id, unsigned long long)> getBorderTypeString_{"getBorderTypeString:"};
inline constexpr Sel<std::string(id, unsigned long long)> getCallButtonTypeString_{"getCallButtonTypeString:"};
// One colour id for a solid background; two for a gradient.
inline constexpr Sel<void(id, id)> setBackgroundSolid_{"setBackgroundSolid:"};
inline constexpr Sel<void(id, id, id)> setBackgroundGradientFrom_toColor_{"setBackgroundGradientFrom:toColor:"};

// --- YBXWebView completed, its cache, gesture and dialog ---------------------------------------------
inline constexpr Sel<Ref<Object>(id)> webViewCache{"webViewCache"};    // class method
// Class methods of the web view cache.
inline constexpr Sel<Ref<Object>(id)> cachedWebView{"cachedWebView"};  // class method
inline constexpr Sel<void(id, id)> cacheWebView_{"cacheWebView:"};      // class method
inline constexpr Sel<void(id)> createGestureRecognizer{"createGestureRecognizer"};
inline constexpr Sel<void(id)> configureAsBannerAdView{"configureAsBannerAdView"};
inline constexpr Sel<void(id)> configureAsInterstitialAdView{"configureAsInterstitialAdView"};
inline constexpr Sel<void(id, NSURL*, id)> setURL_forView_{"setURL:forView:"};
inline constexpr Sel<Ref<Object>(id)> URL{"URL"};
// Takes the event name as a std::string.
inline constexpr Sel<void(id, std::string)> notifyOfSdkEvent_{"notifyOfSdkEvent:"};
// A signed orientation.
inline constexpr Sel<void(id, long long)> forceRotateToOrientation_{"forceRotateToOrientation:"};
inline constexpr Sel<void(id, long long)> didRotateToOrientation_{"didRotateToOrientation:"};
inline constexpr Sel<void(id, long long, bool)> setHTMLWindowOrientation_shouldDispatchOrientationChangeEvent_{
    "setHTMLWindowOrientation:shouldDispatchOrientationChangeEvent:"};
// saveState and restoreState take nothing; savedState answers a bool.
inline constexpr Sel<void(id)> saveState{"saveState"};
inline constexpr Sel<void(id)> restoreState{"restoreState"};
inline constexpr Sel<bool(id)> savedState{"savedState"};
// The MRAID resize's way back: the close region's tap tells the page, putting back does not.
inline constexpr Sel<void(id)> closeResizedAd{"closeResizedAd"};
inline constexpr Sel<void(id)> putBackFromResize{"putBackFromResize"};
inline constexpr Sel<bool(id)> isResized{"isResized"};
inline constexpr Sel<void(id, Value)> reportBadAd_{"reportBadAd:"};
inline constexpr Sel<Ref<Object>(id)> viewController{"viewController"};
inline constexpr Sel<void(id, id)> setViewController_{"setViewController:"};
inline constexpr Sel<bool(id)> showDebug{"showDebug"};
inline constexpr Sel<void(id, bool)> setShowDebug_{"setShowDebug:"};
inline constexpr Sel<Value(id)> adDebugDialog{"adDebugDialog"};
inline constexpr Sel<void(id, Value)> setAdDebugDialog_{"setAdDebugDialog:"};
inline constexpr Sel<bool(id)> didReceiveLoadEvent{"didReceiveLoadEvent"};
inline constexpr Sel<void(id, bool)> setDidReceiveLoadEvent_{"setDidReceiveLoadEvent:"};
inline constexpr Sel<Ref<Object>(id)> gesture{"gesture"};
inline constexpr Sel<Ref<Object>(id)> gestureDelegate{"gestureDelegate"};
inline constexpr Sel<Ref<Object>(id)> alertView{"alertView"};
inline constexpr Sel<void(id, id)> handleGesture_{"handleGesture:"};
inline constexpr Sel<bool(id)> optoraVisibility{"optoraVisibility"};
inline constexpr Sel<void(id, bool)> setOptoraVisibility_{"setOptoraVisibility:"};
inline constexpr Sel<Ref<Object>(id)> optoraObserver{"optoraObserver"};
inline constexpr Sel<void(id, id)> setOptoraObserver_{"setOptoraObserver:"};
inline constexpr Sel<Ref<Object>(id)> browserViewController{"browserViewController"};
// YBXWebViewCacheSet
inline constexpr Sel<void(id, id)> clearWebView_{"clearWebView:"};
// An unsigned count.
inline constexpr Sel<unsigned long long(id)> clearingWebViewCount{"clearingWebViewCount"};
// YBXImpressionTicketGestureRecognizer
inline constexpr Sel<long long(id)> gestureState{"gestureState"};
inline constexpr Sel<double(id)> distanceMoved{"distanceMoved"};

// --- YBXWebViewDelegate and its kinds ------------------------------------------------------------------
inline constexpr Sel<void(id, id)> addPMSGHandler_{"addPMSGHandler:"};
inline constexpr Sel<Value(id)> pmsgHandlers{"pmsgHandlers"};
inline constexpr Sel<Ref<Object>(id)> openerPMSGHandler{"openerPMSGHandler"};
inline constexpr Sel<bool(id)> hasLoadedAtLeastOnce{"hasLoadedAtLeastOnce"};
// isFileAccessAllowed is written through setFileAccessAllowed:, without the 'is'.
inline constexpr Sel<bool(id)> isFileAccessAllowed{"isFileAccessAllowed"};
inline constexpr Sel<void(id, bool)> setFileAccessAllowed_{"setFileAccessAllowed:"};
// Takes the web view and answers a controller object.
inline constexpr Sel<Ref<Object>(id, id)> viewControllerForPresentingFromWebView_{"viewControllerForPresentingFromWebView:"};
inline constexpr Sel<void(id, id, id)> handlePMSGRequest_webView_{"handlePMSGRequest:webView:"};
inline constexpr Sel<void(id, id)> loadedFirstPage_{"loadedFirstPage:"};
// Takes a signed code and answers a bool.
inline constexpr Sel<bool(id, long long)> isClick_{"isClick:"};
inline constexpr Sel<Ref<Object>(id, id)> initWithWebAppViewController_{"initWithWebAppViewController:"};
inline constexpr Sel<Ref<Object>(id)> webAppViewController{"webAppViewController"};
// setPendingOnShow: writes the bool that pendingOnShow answers; calledOnShow has no setter
// declared.
inline constexpr Sel<void(id, bool)> setPendingOnShow_{"setPendingOnShow:"};
inline constexpr Sel<bool(id)> pendingOnShow{"pendingOnShow"};
inline constexpr Sel<bool(id)> calledOnShow{"calledOnShow"};
inline constexpr Sel<void(id)> postOnShowEvent{"postOnShowEvent"};
inline constexpr Sel<bool(id)> isTwoPieceExpandable{"isTwoPieceExpandable"};
inline constexpr Sel<Ref<Object>(id, id)> browserControllerForWebView_{"browserControllerForWebView:"};
inline constexpr Sel<void(id)> refreshToolbar{"refreshToolbar"};

// --- YBXOpener: what the navigation policy sets and opens -------------------------------------------
inline constexpr Sel<Value(id)> navigationURL{"navigationURL"};
// navigationURL is a Value, while referringURL is an object written through a typed NSURL*.
inline constexpr Sel<void(id, Value)> setNavigationURL_{"setNavigationURL:"};
inline constexpr Sel<Ref<Object>(id)> referringURL{"referringURL"};
inline constexpr Sel<void(id, NSURL*)> setReferringURL_{"setReferringURL:"};
inline constexpr Sel<void(id, id)> setWebView_{"setWebView:"};
inline constexpr Sel<void(id, NSURL*)> openApp_{"openApp:"};
inline constexpr Sel<void(id, NSURL*)> openEmailComposer_{"openEmailComposer:"};
inline constexpr Sel<void(id, NSURL*)> openSmsComposer_{"openSmsComposer:"};
// A typed URL and signed orientations.
inline constexpr Sel<void(id, NSURL*, long long)> openBrowserToURL_supportedOrientations_{"openBrowserToURL:supportedOrientations:"};
// (ad unit ID or nil, the page's HTML)
inline constexpr Sel<void(id, Value, Value)> openPublisherToolbar_withAdContent_{"openPublisherToolbar:withAdContent:"};

// --- YBXBannerView and YBXInterstitial, the public ads ------------------------------------------------
inline constexpr Sel<void(id, YBXAdSize)> commonInitWithAdSize_{"commonInitWithAdSize:"};
// The in-app purchase delegate of the banner, the interstitial and the slot.
inline constexpr Sel<Ref<Object>(id)> inAppPurchaseDelegate{"inAppPurchaseDelegate"};
inline constexpr Sel<void(id, id)> setInAppPurchaseDelegate_{"setInAppPurchaseDelegate:"};
// Writes the bool that createdOnMediationRequest answers.
inline constexpr Sel<void(id, bool)> setCreatedOnMediationRequest_{"setCreatedOnMediationRequest:"};
inline constexpr Sel<Ref<Object>(id)> adView{"adView"};
inline constexpr Sel<void(id, id)> setAdView_{"setAdView:"};
inline constexpr Sel<bool(id)> canPresentFullScreen{"canPresentFullScreen"};
// Despite the 'has' prefix it takes and answers nothing, so it is sent as an action, not read.
inline constexpr Sel<void(id)> hasPresentedFullScreen{"hasPresentedFullScreen"};
inline constexpr Sel<void(id)> sendInterstitialUsageError{"sendInterstitialUsageError"};
inline constexpr Sel<void(id, id)> sendInterstitialError_{"sendInterstitialError:"};
inline constexpr Sel<void(id, id)> webAction_{"webAction:"};

// --- Message handlers, controllers, the URL stash, the bad-ad reporter -----------------------------------
inline constexpr Sel<Ref<Object>(id, id)> initWithOpener_{"initWithOpener:"};
inline constexpr Sel<Ref<Object>(id)> hostViewController{"hostViewController"};
inline constexpr Sel<bool(id)> displayingAsTransparentInterstitial{"displayingAsTransparentInterstitial"};
// Answers a bool with no argument, so it is not UIKit's viewDidAppear:, whose text has a colon.
inline constexpr Sel<bool(id)> viewDidAppear{"viewDidAppear"};
inline constexpr Sel<void(id)> relinquishScreen{"relinquishScreen"};
// YBXViewController
inline constexpr Sel<void(id, id)> presentFrom_{"presentFrom:"};
inline constexpr Sel<void(id)> dismiss{"dismiss"};
inline constexpr Sel<bool(id)> shouldDismissOnAppClose{"shouldDismissOnAppClose"};
inline constexpr Sel<void(id)> hideStatusBar{"hideStatusBar"};
inline constexpr Sel<void(id)> restoreStatusBar{"restoreStatusBar"};
inline constexpr Sel<void(id)> ensureStatusBarHidden{"ensureStatusBarHidden"};
inline constexpr Sel<void(id, id)> appDidEnterForeground_{"appDidEnterForeground:"};
inline constexpr Sel<bool(id)> isFirstYBXViewController{"isFirstYBXViewController"};
inline constexpr Sel<bool(id)> interactingWithParent{"interactingWithParent"};
inline constexpr Sel<Ref<Object>(id)> parent{"parent"};
inline constexpr Sel<Ref<Object>(id)> retainCycle{"retainCycle"};
// The 0.6 s stand-in for an appearance the platform does not report.
inline constexpr Sel<void(id)> viewDidAppearFallback{"viewDidAppearFallback"};
// YBXBrowserViewController
inline constexpr Sel<void(id)> back{"back"};
inline constexpr Sel<void(id)> forward{"forward"};
inline constexpr Sel<void(id)> openInSafari{"openInSafari"};
// (image, accessibility name, width, enabled, action)
inline constexpr Sel<Ref<Object>(id, id, Value, double, bool, SEL)> buttonWithImage_name_width_enabled_action_{
    "buttonWithImage:name:width:enabled:action:"};
inline constexpr Sel<Ref<Object>(id)> toolbar{"toolbar"};
inline constexpr Sel<Ref<Object>(id)> spinner{"spinner"};
inline constexpr Sel<Ref<Object>(id)> URLToLoad{"URLToLoad"};
// YBXWebAppViewController
inline constexpr Sel<bool(id)> useCustomClose{"useCustomClose"};
inline constexpr Sel<bool(id)> transparentInterstitial{"transparentInterstitial"};
inline constexpr Sel<void(id)> updateCloseButtonVisibilityAndImage{"updateCloseButtonVisibilityAndImage"};
// A Rect in and a Rect out, both by value.
inline constexpr Sel<Rect(id, Rect)> closeButtonFrameForContentFrame_{"closeButtonFrameForContentFrame:"};
inline constexpr Sel<Ref<Object>(id)> renderedBanner{"renderedBanner"};
// The MRAID creative whose two-part expansion a web app controller shows.
inline constexpr Sel<void(id, id)> setTwoPartCreative_{"setTwoPartCreative:"};
inline constexpr Sel<bool(id)> isExpandable{"isExpandable"};
inline constexpr Sel<bool(id)> isCollapsing{"isCollapsing"};
inline constexpr Sel<bool(id)> viewHasAppeared{"viewHasAppeared"};
inline constexpr Sel<void(id)> configureView{"configureView"};
inline constexpr Sel<void(id)> animateTransparentInterstitialPresentation{"animateTransparentInterstitialPresentation"};
inline constexpr Sel<void(id)> updateTransparentInterstitialOrientation{"updateTransparentInterstitialOrientation"};
inline constexpr Sel<void(id, id)> transparentInterstitialOrientationChanged_{"transparentInterstitialOrientationChanged:"};
// initWithWebView: alone. The rendered checker's initWithWebView:delegate: is a different
// selector.
inline constexpr Sel<Ref<Object>(id, id)> initWithWebView_{"initWithWebView:"};
inline constexpr Sel<void(id, id)> presentFromViewController_{"presentFromViewController:"};
inline constexpr Sel<void(id, NSURL*, id)> add_forView_{"add:forView:"};   // class methods of YBXAdURLStash
inline constexpr Sel<void(id, NSURL*, id)> remove_forView_{"remove:forView:"};
// Takes a typed NSURL* and answers an object.
inline constexpr Sel<Ref<Object>(id, NSURL*)> viewForURL_{"viewForURL:"};
inline constexpr Sel<bool(id)> hasStashedURLs{"hasStashedURLs"};
inline constexpr Sel<Ref<Object>(id, NSURL*)> canonicalURLForURL_{"canonicalURLForURL:"};

// --- MRAID: YBXMRAIDPMSGHandler, YBXMRAIDResizeProperties, YBXMRAIDPicture ------------------------------
inline constexpr Sel<void(id, Value)> didReceiveMRAIDNotification_{"didReceiveMRAIDNotification:"};
// Each MRAID action takes the message Value.
inline constexpr Sel<void(id, Value)> actionResize_{"actionResize:"};
inline constexpr Sel<void(id, Value)> actionStorePicture_{"actionStorePicture:"};
inline constexpr Sel<void(id, Value)> actionCreateCalendarEvent_{"actionCreateCalendarEvent:"};
// URL text -> YBXMRAIDPicture.
inline constexpr Sel<Value(id)> pendingPictureDownloads{"pendingPictureDownloads"};
// Text to a signed close-position code, the same type customClosePosition answers.
inline constexpr Sel<long long(id, Value)> customClosePositionFromString_{"customClosePositionFromString:"};  // class method
// A Point by value.
inline constexpr Sel<Point(id)> offset{"offset"};
inline constexpr Sel<long long(id)> customClosePosition{"customClosePosition"};
inline constexpr Sel<bool(id)> allowOffscreen{"allowOffscreen"};
inline constexpr Sel<Ref<Object>(id, NSURL*)> initWithPictureURL_{"initWithPictureURL:"};
inline constexpr Sel<Ref<Object>(id)> pictureURL{"pictureURL"};
inline constexpr Sel<bool(id)> downloadStarted{"downloadStarted"};
inline constexpr Sel<void(id)> storeInPhotoAlbum{"storeInPhotoAlbum"};
inline constexpr Sel<void(id, NSURL*)> downloadImageWithURL_{"downloadImageWithURL:"};
// YBXMRAIDPictureDelegate, both optional: (picture, URL) and (picture, URL, message).
inline constexpr Sel<void(id, id, NSURL*)> MRAIDPicture_didStorePictureWithURL_{"MRAIDPicture:didStorePictureWithURL:"};
inline constexpr Sel<void(id, id, NSURL*, Value)> MRAIDPicture_failedToStorePictureWithURL_message_{
    "MRAIDPicture:failedToStorePictureWithURL:message:"};
// What the MRAID handler asks of YBXOpener: (size, offset) and the event's parameters.
inline constexpr Sel<void(id, Size, Point)> openWebAppWithSize_offset_{"openWebAppWithSize:offset:"};
// The same with the close region's place (YBXMRAIDCustomClosePosition) and
// whether the creative may lie partly off screen.
inline constexpr Sel<void(id, Size, Point, long long, bool)> openWebAppWithSize_offset_customClosePosition_allowOffscreen_{
    "openWebAppWithSize:offset:customClosePosition:allowOffscreen:"};
inline constexpr Sel<void(id, Value)> openCalendarWithDictionary_{"openCalendarWithDictionary:"};

// --- The creative message handler families ------------------------------------------------------------
// Every operation takes the base handler's dictionary {"webView", "note"}.
inline constexpr Sel<void(id, Value)> didReceiveTrackHTTPNotification_{"didReceiveTrackHTTPNotification:"};
inline constexpr Sel<void(id, Value)> didReceiveLogNotification_{"didReceiveLogNotification:"};
inline constexpr Sel<void(id, Value)> didReceiveTouchNotification_{"didReceiveTouchNotification:"};
inline constexpr Sel<void(id, Value)> didReceiveVibrateNotification_{"didReceiveVibrateNotification:"};
inline constexpr Sel<void(id, Value)> didReceiveCanOpenURLsNotification_{"didReceiveCanOpenURLsNotification:"};
inline constexpr Sel<void(id, Value)> didReceiveCloseNotification_{"didReceiveCloseNotification:"};
// (class) (key, dictionary, default)
inline constexpr Sel<long long(id, Value, Value, long long)> integerForKey_fromDictionary_withDefaultValue_{
    "integerForKey:fromDictionary:withDefaultValue:"};
inline constexpr Sel<void(id, Value)> didReceiveClickNotification_{"didReceiveClickNotification:"};
inline constexpr Sel<void(id, Value)> didReceiveOpenNotification_{"didReceiveOpenNotification:"};
inline constexpr Sel<void(id, Value)> fetchInAppStore_{"fetchInAppStore:"};
// (class) the "a" parameter of "open" -> operation name.
inline constexpr Sel<Value(id)> subActionSelectorDictionary{"subActionSelectorDictionary"};
inline constexpr Sel<void(id, Value)> actionOpenInAppStore_{"actionOpenInAppStore:"};
inline constexpr Sel<void(id, Value)> actionOpenInAppPurchase_{"actionOpenInAppPurchase:"};
inline constexpr Sel<void(id, Value)> actionOpenBrowser_{"actionOpenBrowser:"};
inline constexpr Sel<void(id, Value)> actionOpenWebApp_{"actionOpenWebApp:"};
inline constexpr Sel<void(id, Value)> actionExpand_{"actionExpand:"};
inline constexpr Sel<void(id, Value)> actionOpenApp_{"actionOpenApp:"};
// (message parameters)
inline constexpr Sel<Ref<Object>(id, Value)> URLFromParams_{"URLFromParams:"};
inline constexpr Sel<long long(id, Value)> orientationFromParams_{"orientationFromParams:"};
inline constexpr Sel<bool(id, Value)> shouldUseCustomClose_{"shouldUseCustomClose:"};
inline constexpr Sel<void(id, Value)> didReceiveAppEventNotification_{"didReceiveAppEventNotification:"};
inline constexpr Sel<void(id, Value)> configureCustomCloseButtonWithArguments_{"configureCustomCloseButtonWithArguments:"};
inline constexpr Sel<void(id, Value)> updateInterstitialPropertiesWithArguments_{"updateInterstitialPropertiesWithArguments:"};

// --- YBXOpener: the gate and the destinations ----------------------------------------------------------
inline constexpr Sel<bool(id)> shouldPerformOpenAction{"shouldPerformOpenAction"};
// (URL, HTML text, web view, ...) YES when given and the opener has a controller to present from.
inline constexpr Sel<bool(id, Value)> checkStateWithParamter_{"checkStateWithParamter:"};
// didOpen, didOpenInApp and didOpenExternalApp take nothing. checkStateWithParamter: just above
// keeps the spelling 'Paramter' in its text, which a send must match.
inline constexpr Sel<void(id)> didOpen{"didOpen"};
inline constexpr Sel<void(id)> didOpenInApp{"didOpenInApp"};
inline constexpr Sel<void(id)> didOpenExternalApp{"didOpenExternalApp"};
inline constexpr Sel<bool(id)> isInAppStoreSupported{"isInAppStoreSupported"};
// A bool pair written through setDidOpenAnotherApplication:.
inline constexpr Sel<bool(id)> didOpenAnotherApplication{"didOpenAnotherApplication"};
inline constexpr Sel<void(id, bool)> setDidOpenAnotherApplication_{"setDidOpenAnotherApplication:"};
// Product ID -> the store sheet this opener preloaded.
inline constexpr Sel<Value(id)> cachedStoreProductViewController{"cachedStoreProductViewController"};
// (product ID, fallback URL)
inline constexpr Sel<void(id, Value, NSURL*)> openInAppStore_fallbackURLString_{"openInAppStore:fallbackURLString:"};
// (product ID, fallback URL, wait for the product to load)
inline constexpr Sel<void(id, Value, NSURL*, bool)> openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_{
    "openInAppStoreWithProductID:fallbackURLString:shouldWaitForFetch:"};
// Takes the product ID Value and answers an object.
inline constexpr Sel<Ref<Object>(id, Value)> fetchInAppStoreForProductID_{"fetchInAppStoreForProductID:"};
// (product ID, quantity, report URL templates)
inline constexpr Sel<void(id, Value, long long, Value)> openInAppPurchase_quantity_reportingURLStringFormats_{
    "openInAppPurchase:quantity:reportingURLStringFormats:"};
// (web view or nil, orientation code, custom close) -> YBXWebAppViewController
inline constexpr Sel<Ref<Object>(id, id, long long, bool)> overlayWithWebView_orientations_usingCustomClose_{
    "overlayWithWebView:orientations:usingCustomClose:"};
// A typed URL, signed orientations and a custom-close bool.
inline constexpr Sel<void(id, NSURL*, long long, bool)> openWebApp_supportedOrientations_usingCustomClose_{
    "openWebApp:supportedOrientations:usingCustomClose:"};
// The same with an HTML Value in place of the URL.
inline constexpr Sel<void(id, Value, long long, bool)> openWebAppWithHTML_supportedOrientations_usingCustomClose_{
    "openWebAppWithHTML:supportedOrientations:usingCustomClose:"};
inline constexpr Sel<void(id, long long, bool)> expandToWebAppWithSupportedOrientations_usingCustomClose_{
    "expandToWebAppWithSupportedOrientations:usingCustomClose:"};
inline constexpr Sel<void(id, id)> presentComposerController_{"presentComposerController:"};
// YBXOpenerDelegate
inline constexpr Sel<void(id)> didOpenInApplication{"didOpenInApplication"};
inline constexpr Sel<void(id)> didLeaveApplication{"didLeaveApplication"};

// --- What the opener opens: controllers, the purchase, calendar properties, the store-sheet cache -------------
inline constexpr Sel<void(id, NSURL*)> load_{"load:"};
inline constexpr Sel<void(id, NSURL*, NSURL*)> load_referringURL_{"load:referringURL:"};
inline constexpr Sel<void(id, Value, NSURL*)> loadHTML_baseURL_{"loadHTML:baseURL:"};
inline constexpr Sel<void(id, bool)> setUseCustomClose_{"setUseCustomClose:"};
inline constexpr Sel<void(id, bool)> setTransparentInterstitial_{"setTransparentInterstitial:"};
// (ad content HTML, ad unit ID)
inline constexpr Sel<Ref<Object>(id, Value, Value)> initWithAdContent_adUnitID_{"initWithAdContent:adUnitID:"};
inline constexpr Sel<Value(id)> adContent{"adContent"};
// Takes a signed quantity and answers a bool.
inline constexpr Sel<bool(id, long long)> quantityIsValid_{"quantityIsValid:"};  // class method
inline constexpr Sel<Ref<Object>(id, Value, long long, Value)> initWithProductID_quantity_reportingURLStringFormats_{
    "initWithProductID:quantity:reportingURLStringFormats:"};
inline constexpr Sel<Value(id)> productID{"productID"};
inline constexpr Sel<Value(id)> reportingURLStringFormats{"reportingURLStringFormats"};
inline constexpr Sel<long long(id)> purchaseStatus{"purchaseStatus"};
inline constexpr Sel<std::string(id, long long)> stringForStatus_{"stringForStatus:"};  // class method
inline constexpr Sel<void(id, long long)> reportPurchaseStatus_{"reportPurchaseStatus:"};
inline constexpr Sel<Value(id, Value)> expandedURLStringForURLStringFormat_{"expandedURLStringForURLStringFormat:"};
// Its out-parameter is a Ref<NSError>*.
inline constexpr Sel<bool(id, Ref<NSError>*)> reportConversionWithError_{"reportConversionWithError:"};
// A conversion reporter the app may link: (product ID, value, repeatable).
inline constexpr Sel<Ref<Object>(id, Value, Value, bool)> initWithProductID_value_isRepeatable_{"initWithProductID:value:isRepeatable:"};
inline constexpr Sel<bool(id)> report{"report"};
// YBXBadAdUtil: (debug text) the report's body.
inline constexpr Sel<Value(id, Value)> jsonData_{"jsonData:"};  // class method
// YBXDefaultInAppPurchase and the default purchase flow.
inline constexpr Sel<void(id, id)> enableDefaultPurchaseFlowWithDelegate_{"enableDefaultPurchaseFlowWithDelegate:"};
inline constexpr Sel<void(id)> disableDefaultPurchaseFlow{"disableDefaultPurchaseFlow"};
inline constexpr Sel<Ref<Object>(id)> paymentTransaction{"paymentTransaction"};
inline constexpr Sel<Ref<Object>(id)> inAppPurchase{"inAppPurchase"};
inline constexpr Sel<void(id)> finishTransaction{"finishTransaction"};
inline constexpr Sel<Ref<Object>(id)> defaultInAppPurchaseDelegate{"defaultInAppPurchaseDelegate"};
inline constexpr Sel<Ref<Object>(id)> productsRequest{"productsRequest"};
// The publisher's default purchase delegate: (purchase); (product ID, quantity).
inline constexpr Sel<void(id, id)> userDidPayForPurchase_{"userDidPayForPurchase:"};
inline constexpr Sel<bool(id, Value, long long)> shouldStartPurchaseForProductID_quantity_{"shouldStartPurchaseForProductID:quantity:"};
inline constexpr Sel<Value(id)> startTime{"startTime"};
inline constexpr Sel<Value(id)> endTime{"endTime"};
inline constexpr Sel<Value(id)> summary{"summary"};
inline constexpr Sel<Value(id)> eventDescription{"eventDescription"};
// (class) the one formatter of the calendar dates.
inline constexpr Sel<Ref<Object>(id)> dateFormatter{"dateFormatter"};
// YBXApplication's store-sheet cache: (product ID) taken out; (sheet, product ID) given back.
inline constexpr Sel<Ref<Object>(id, Value)> cachedStoreProductViewControllerForProductID_{"cachedStoreProductViewControllerForProductID:"};
// The sheet as id and the product ID as a Value.
inline constexpr Sel<void(id, id, Value)> finishedUsingStoreProductViewController_forProductID_{
    "finishedUsingStoreProductViewController:forProductID:"};

// --- Native ads, their loaders and the native preprocessor ---------------------------------------------
inline constexpr Sel<bool(id)> hasRecordedImpression{"hasRecordedImpression"};
inline constexpr Sel<bool(id)> failedToLoadRequiredAssets{"failedToLoadRequiredAssets"};
inline constexpr Sel<Value(id)> impressionTrackingURLs{"impressionTrackingURLs"};
inline constexpr Sel<Value(id)> thirdPartyClickTrackingURLs{"thirdPartyClickTrackingURLs"};
inline constexpr Sel<Value(id)> orvaneClickTrackingURLString{"orvaneClickTrackingURLString"};
inline constexpr Sel<Value(id)> clickActions{"clickActions"};
inline constexpr Sel<Value(id)> adConfiguration{"adConfiguration"};
inline constexpr Sel<Ref<Object>(id)> loadingDelegate{"loadingDelegate"};
inline constexpr Sel<void(id, id)> setLoadingDelegate_{"setLoadingDelegate:"};
inline constexpr Sel<Value(id)> readAssets{"readAssets"};
inline constexpr Sel<Value(id)> completedAssets{"completedAssets"};
inline constexpr Sel<Value(id)> requestedAssets{"requestedAssets"};
inline constexpr Sel<Value(id)> adAssetActions{"adAssetActions"};
// (class) the ad object of an ad configuration, nil when there is none.
inline constexpr Sel<Value(id, Value)> firstAdObjectInAdConfigurationDictionary_{"firstAdObjectInAdConfigurationDictionary:"};
// (class) the native ad class for the ad object's format and template, null when none.
inline constexpr Sel<Class*(id, Value)> classFromAdConfigurationDictionary_{"classFromAdConfigurationDictionary:"};
inline constexpr Sel<Ref<Object>(id)> supportHTMLURL{"supportHTMLURL"};  // class method
inline constexpr Sel<Value(id)> clickActionTemplateID{"clickActionTemplateID"};
inline constexpr Sel<Value(id)> assetsRequiredToBeDisplayed{"assetsRequiredToBeDisplayed"};
inline constexpr Sel<Value(id)> requiredAssets{"requiredAssets"};
inline constexpr Sel<void(id, Value)> markAssetWithSelectorAsRead_{"markAssetWithSelectorAsRead:"};
inline constexpr Sel<void(id)> loadAssets{"loadAssets"};
inline constexpr Sel<void(id, NSURL*, Value)> loadImageWithURL_forKey_{"loadImageWithURL:forKey:"};
// (URL, key, handler of the body: data or nil, and the error)
inline constexpr Sel<void(id, NSURL*, Value, std::function<void(Value, Ref<Object>)>)> loadContentAtURL_forKey_completionHandler_{
    "loadContentAtURL:forKey:completionHandler:"};
inline constexpr Sel<void(id, Value)> finishedLoadingAssetWithName_{"finishedLoadingAssetWithName:"};
inline constexpr Sel<void(id, Value)> failedToLoadAssetWithName_{"failedToLoadAssetWithName:"};
// YBXAdLoading (class methods but the last)
inline constexpr Sel<Value(id)> requiredDelegateProtocol{"requiredDelegateProtocol"};  // the protocol's name
inline constexpr Sel<Value(id, id)> requestParametersForAdLoader_{"requestParametersForAdLoader:"};
inline constexpr Sel<void(id, id)> didReceiveAdForAdLoader_{"didReceiveAdForAdLoader:"};
// YBXNativeAdLoadDelegate
inline constexpr Sel<void(id, id)> nativeAdDidFinishLoadingAssets_{"nativeAdDidFinishLoadingAssets:"};
inline constexpr Sel<void(id, id)> nativeAdDidFailToLoadRequiredAssets_{"nativeAdDidFailToLoadRequiredAssets:"};
// YBXAdLoader; the types an array of ad type texts.
inline constexpr Sel<Value(id)> adTypes{"adTypes"};
// (delegate, class, error out) whether the delegate takes ads of the class.
inline constexpr Sel<bool(id, id, Class*, Ref<Object>*)> delegate_isValidForAdClass_error_{"delegate:isValidForAdClass:error:"};
inline constexpr Sel<Value(id)> appEventAdLoaders{"appEventAdLoaders"};
inline constexpr Sel<Value(id)> adPreprocessors{"adPreprocessors"};
inline constexpr Sel<Value(id)> nativeAds{"nativeAds"};
// YBXAppEventAdLoaderDelegate
inline constexpr Sel<void(id, id, id)> appEventAdLoader_didReceiveAd_{"appEventAdLoader:didReceiveAd:"};
inline constexpr Sel<void(id, id, id)> appEventAdLoader_didFailToReceiveAdWithError_{"appEventAdLoader:didFailToReceiveAdWithError:"};
inline constexpr Sel<Ref<Object>(id, id)> adLoaderForAppEventAdLoader_{"adLoaderForAppEventAdLoader:"};
// YBXAppEventAdLoader
inline constexpr Sel<Ref<Object>(id)> loadingBannerView{"loadingBannerView"};
inline constexpr Sel<Ref<Object>(id)> loadingNativeAd{"loadingNativeAd"};
inline constexpr Sel<void(id)> cancelBannerView{"cancelBannerView"};
inline constexpr Sel<void(id)> cancelNativeAd{"cancelNativeAd"};
inline constexpr Sel<void(id, Value, Value, id)> loadAssetsForAdConfiguration_adUnitID_slot_{"loadAssetsForAdConfiguration:adUnitID:slot:"};
inline constexpr Sel<void(id, id)> failedToLoadAdWithError_{"failedToLoadAdWithError:"};
// YBXAdPreprocessor; the handler gets the configuration, the slot and the error.
using YBXPreprocessorCompletion = std::function<void(Value, Ref<Object>, Ref<Object>)>;
inline constexpr Sel<Ref<Object>(id, Value)> initWithAdUnitID_{"initWithAdUnitID:"};
inline constexpr Sel<void(id, Value, YBXPreprocessorCompletion)> preprocessNativeAdJSON_completionHandler_{
    "preprocessNativeAdJSON:completionHandler:"};
inline constexpr Sel<void(id, id)> handlePreprocessorNotification_{"handlePreprocessorNotification:"};
inline constexpr Sel<Value(id)> nativeAdJSON{"nativeAdJSON"};

// --- Publisher ad variants and custom rendering ------------------------------------------------------
// QRTRawHTMLAdDelegate as the banner's and interstitial's RawHTMLAd category adds it.
inline constexpr Sel<void(id)> recordCustomAdImpression{"recordCustomAdImpression"};

// YBXJSContainer and its delegate (YBXJSContainerDelegate, every method optional)
inline constexpr Sel<Ref<Object>(id, id, Value)> initWithURL_fallbackData_{"initWithURL:fallbackData:"};
inline constexpr Sel<Ref<Object>(id, id, Value, id)> initWithURL_fallbackData_webView_{"initWithURL:fallbackData:webView:"};
// Takes the script as a std::string and answers a bool.
inline constexpr Sel<bool(id, std::string)> invokeJavaScriptFromString_{"invokeJavaScriptFromString:"};
inline constexpr Sel<Ref<Object>(id)> remoteURL{"remoteURL"};
inline constexpr Sel<Value(id)> fallbackData{"fallbackData"};
inline constexpr Sel<Value(id)> pendingExpressions{"pendingExpressions"};
inline constexpr Sel<bool(id)> initialLoadSequence{"initialLoadSequence"};
inline constexpr Sel<bool(id)> failureLoadSequence{"failureLoadSequence"};
inline constexpr Sel<bool(id)> loaded{"loaded"};
inline constexpr Sel<void(id, id)> didStartLoadInJSContainer_{"didStartLoadInJSContainer:"};
inline constexpr Sel<void(id, id)> didFinishLoadInJSContainer_{"didFinishLoadInJSContainer:"};
inline constexpr Sel<bool(id, id, id, long long)> container_shouldStartLoadWithRequest_navigationType_{
    "container:shouldStartLoadWithRequest:navigationType:"};
// QRTCoreController
inline constexpr Sel<Ref<Object>(id, Value, Value)> initWithURLString_fallbackString_{"initWithURLString:fallbackString:"};
inline constexpr Sel<void(id, id, id)> reportActivityWithMetadata_request_{"reportActivityWithMetadata:request:"};
inline constexpr Sel<Ref<Object>(id)> container{"container"};
// QRTActivityReporter
inline constexpr Sel<Ref<Object>(id)> controller{"controller"};
inline constexpr Sel<void(id, Value, Value)> reportWithAdUnitID_customParameters_{"reportWithAdUnitID:customParameters:"};
inline constexpr Sel<void(id, id)> reportWithRequest_{"reportWithRequest:"};
// QRTActivityRequest and QRTCoreMetadata (YBXJSONSerializable)
inline constexpr Sel<Ref<Object>(id, Value, Value, Value)> requestWithAdUnitID_publisherProvidedID_customParameters_{
    "requestWithAdUnitID:publisherProvidedID:customParameters:"};
inline constexpr Sel<Ref<Object>(id, Value, Value, Value)> initWithAdUnitID_publisherProvidedID_customParameters_{
    "initWithAdUnitID:publisherProvidedID:customParameters:"};
inline constexpr Sel<Value(id)> customParameters{"customParameters"};
// Answers a std::string.
inline constexpr Sel<std::string(id)> JSONStringValue{"JSONStringValue"};
// SDKVersion in capitals answers a Value and is a different selector from YBXRequest's sdkVersion,
// which answers a std::string.
inline constexpr Sel<Value(id)> SDKVersion{"SDKVersion"};  // class method

}  // namespace sel
}  // namespace adlib
