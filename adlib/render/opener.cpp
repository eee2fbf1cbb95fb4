/*
 * Carries out the openings a creative asks for: leaving for another app, store sheets, in-app
 * purchase, browser and web-app overlays, MRAID expand and resize, mail and SMS composers, the
 * publisher toolbar and the calendar editor. Each open method first passes admitOpening, which,
 * under auto-click protection, needs a touched web view and then clears the touch. Once a
 * controller is really on screen, didOpenInApp or didOpenExternalApp pings the slot's click URLs
 * and tells the delegate. Slot, delegate, view controller and web view are held weakly. Preloaded
 * store sheets are kept in fetch order and handed back to the application's cache when evicted or
 * when the opener is destroyed.
 */
#include "adlib/render/opener.h"

#include <algorithm>
#include <cmath>

#include "adlib/foundation/application.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/foundation/url_utilities.h"
#include "adlib/pipeline/sdk_core_controller.h"
#include "adlib/render/mraid_calendar_properties.h"
#include "adlib/render/mraid_pmsg_handler.h"
#include "adlib/render/web_view.h"
#include "platform/foundation/codecs.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/timer.h"
#include "platform/frameworks/eventkit.h"
#include "platform/frameworks/messageui.h"
#include "platform/frameworks/storekit.h"
#include "platform/uikit/application.h"

namespace adlib {

namespace {

YBXOpener* openerOf(id self) { return as<YBXOpener>(self); }

void present(id presenter, id controller, Block completion = {}) {
    // Does nothing if either object is null; the presentation is always animated.
    if (presenter && controller) sel::presentViewController_animated_completion_(presenter, controller, true, std::move(completion));
}

// Whether a controller the opener handed to a presenter is on screen: a busy
// presenter refuses it, and nothing is then reported or pinged.
bool isPresented(id controller) { return static_cast<bool>(sel::presentingViewController(controller)); }

// The sheet goes away through the controller that presented it: the opener's
// controller may have changed since.
void dismissPresented(id sheet, bool becomeFirstResponder) {
    Ref<Object> presenter = sel::presentingViewController(sheet);
    if (!presenter) return;
    sel::dismissViewControllerAnimated_completion_(presenter.get(), true, Block());
    // Mail, message and store sheets give first responder back to the presenter; the event editor
    // does not.
    if (becomeFirstResponder) sel::becomeFirstResponder(presenter.get());
}

// The text after a scheme's "name:" prefix, split at its first "?".
struct ComposerAddress {
    std::string recipients;
    // Starts as an empty dictionary, so lookups read nil when the URL has no "?".
    Value parameters = Value::Dictionary{};
};

ComposerAddress composerAddress(NSURL* url, std::string_view prefix) {
    ComposerAddress address;
    const std::string absolute = url->absoluteString();
    const std::string rest = absolute.size() > prefix.size() ? absolute.substr(prefix.size()) : std::string();
    const std::size_t question = rest.find('?');
    if (question == std::string::npos) {
        address.recipients = rest;
        return address;
    }
    address.recipients = rest.substr(0, question);
    // The parameters come from the URL's own query with lowercased keys, so "Subject" and
    // "subject" both match.
    address.parameters = ybx_dictionaryFromQueryParametersAndConvertKeysToLowercase(url, true);
    return address;
}

// Addresses separated by ",", percent-decoded; empty pieces are no address.
Value recipientList(const std::string& text) {
    Value::Array list;
    for (const std::string& piece : componentsSeparatedByString(text, ",")) {
        std::optional<std::string> decoded = percentDecode(piece);
        if (decoded && !decoded->empty()) list.emplace_back(*decoded);
    }
    return Value(std::move(list));
}

// A parameter's text split at ","; nil when absent.
Value listParameter(const Value& parameters, const char* key) {
    const Value& value = parameters[key];
    if (!value.isString()) return Value();
    Value::Array list;
    // Unlike recipientList, nothing is decoded or trimmed: "x@y, z@w" keeps the space before
    // "z@w".
    for (const std::string& piece : componentsSeparatedByString(value.string(), ",")) list.emplace_back(piece);
    return Value(std::move(list));
}

Ref<Object> newStoreSheet(id delegate) {
    Ref<Object> sheet = newObject("SKStoreProductViewController");
    // The caller becomes the delegate, so productViewControllerDidFinish reaches it and dismisses
    // the sheet.
    sel::setDelegate_(sheet.get(), delegate);
    return sheet;
}

Value productParameters(const Value& productID) {
    // The product ID is sent as an integer under the store's item-identifier key.
    return Value{{SKStoreProductParameterITunesItemIdentifier, Value(productID.integerValue())}};
}

// A preloaded sheet goes to the process's store-sheet cache, which bounds what it keeps.
void handBack(const std::string& productID, id sheet) {
    // One on screen belongs to its presenter; a later ad presenting it would raise.
    if (sel::presentingViewController(sheet)) return;
    // Without a shared application, the sheet is simply released.
    if (YBXApplication* application = YBXApplication::sharedApplication())
        application->finishedUsingStoreProductViewController(sheet, Value(productID));
}

// Schemes that would run or read something inside the app rather than open a destination.
bool handsToApp(NSURL* url) {
    if (!url) return false;
    const std::string scheme = lowercaseString(url->scheme());
    // Every other scheme passes, including http and custom app schemes. The comparison is
    // lowercased, and a null url is refused earlier.
    if (scheme != "javascript" && scheme != "file" && scheme != "data") return true;
    pubLog(format("Refused to open %@ outside the ad: a creative may not hand %@ URLs to the app.", url->absoluteString(), scheme));
    return false;
}

}  // namespace

YBXOpener::~YBXOpener() {
    // Hands back every sheet still kept; handBack skips those that are on screen.
    for (auto& [productID, sheet] : cachedStoreProductViewController_) handBack(productID, sheet.get());
}

bool YBXOpener::shouldPerformOpenAction() {
    // Without auto-click protection, every opening is allowed.
    if (!autoClickProtected_) return true;
    Ref<Object> webView = webView_.lock();
    // A touch admits the opening but is not cleared here; admitOpening clears it. Callers that
    // only query this do not use up the touch.
    if (sel::touched(webView.get())) return true;
    Value::Dictionary info;
    const Value debugDialog = sel::adDebugDialog(webView.get());
    if (!debugDialog.isNil()) info["debugDialog"] = debugDialog;
    // Only a string navigation URL is ever stored, so the key is present only when one was set.
    if (navigationURL_.isString()) info["navigationURL"] = navigationURL_;
    // The event is for the SDK-core page itself: the web view inside the active page object.
    Ref<Object> page = sel::activeSDKCoreWebView(YBXSDKCoreController::sharedInstance());
    Ref<Object> pageWebView = sel::webView(page.get());
    // A blocked opening is reported to the SDK-core page as "navigationBlocked", with the debug
    // dialog and URL when they exist.
    YBXNotificationCenter::postJSNotification("navigationBlocked", Value(std::move(info)), pageWebView.get());
    return false;
}

bool YBXOpener::admitOpening() {
    if (!shouldPerformOpenAction()) return false;
    // One touch, one opening: the creative needs the user again for the next.
    if (Ref<Object> webView = webView_.lock()) sel::setTouched_(webView.get(), false);
    return true;
}

// True when the object is not nil and the view controller is still alive.
bool YBXOpener::checkStateWithParamter(const Value& object) { return !object.isNil() && viewController_.lock(); }

void YBXOpener::didOpen() { sel::pingClickURLs(slot_.lock().get()); }

void YBXOpener::didOpenInApp() {
    // The delegate's callback may drop the last other reference to the opener; this keeps it alive
    // until the method returns.
    Ref<YBXOpener> protector(this);
    didOpen();
    Ref<Object> delegate = delegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::didOpenInApplication.name)) sel::didOpenInApplication(delegate.get());
}

void YBXOpener::didOpenExternalApp() {
    Ref<YBXOpener> protector(this);
    didOpen();
    Ref<Object> delegate = delegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::didLeaveApplication.name)) sel::didLeaveApplication(delegate.get());
}

void YBXOpener::openApp(NSURL* url) {
    // The scheme check runs first, so a refused URL does not use up the user's touch.
    if (handsToApp(url) && admitOpening()) leaveApp(url);
}

void YBXOpener::leaveApp(NSURL* url) {
    Ref<YBXOpener> protector(this);
    // The order is: report the external open, tell the slot the ad will leave, set the flag,
    // report the click-caused leave, and only then queue the URL.
    didOpenExternalApp();
    Ref<Object> slot = slot_.lock();
    sel::adWillLeaveApplication(slot.get());
    // Stays true afterwards; it is exposed as a read-write property.
    didOpenAnotherApplication_ = true;
    sel::willLeaveAppDueToClick(slot.get());
    // After the navigation decision under way has returned.
    Ref<NSURL> destination(url);
    NSOperationQueue::mainQueue()->addOperationWithBlock(
        [destination] { sel::openURL_(UIApplication::sharedApplication(), Value(destination.get())); });
}

void YBXOpener::openInAppStore(const Value& productID, NSURL* fallbackURL) {
    // Always waits for the product to load before showing the sheet.
    if (admitOpening()) showStoreSheetOnceLoaded(productID, fallbackURL);
}

void YBXOpener::showStoreSheetOnceLoaded(const Value& productID, NSURL* fallbackURL) {
    // Without the store class, the fallback URL is opened instead, still subject to the scheme
    // check. The caller has already spent the touch.
    if (!sel::isInAppStoreSupported(this)) {
        if (handsToApp(fallbackURL)) leaveApp(fallbackURL);
        return;
    }
    Ref<Object> sheet = newStoreSheet(this);
    // A weak reference, so a pending load does not keep the opener alive; if the opener is gone,
    // the answer is ignored.
    WeakRef<YBXOpener> weakSelf(this);
    Ref<NSURL> fallback(fallbackURL);
    // The completion keeps the sheet until the load has answered.
    sel::loadProductWithParameters_completionBlock_(sheet.get(), productParameters(productID), [weakSelf, fallback, sheet](bool loaded, id) {
        Ref<YBXOpener> self = weakSelf.lock();
        if (!self) return;
        // A failed load falls back to the URL, if there is one and its scheme is allowed.
        if (!loaded) {
            if (handsToApp(fallback.get())) self->leaveApp(fallback.get());
            return;
        }
        Ref<Object> controller = self->viewController_.lock();
        // If the presenter is gone or being dismissed, the sheet is dropped and nothing is pinged.
        if (!controller || sel::isBeingDismissed(controller.get())) return;
        present(controller.get(), sheet.get());
        if (isPresented(sheet.get())) self->didOpenInApp();
    });
}

void YBXOpener::openInAppStoreWithProductID(const Value& productID, NSURL* fallbackURL, bool shouldWaitForFetch) {
    if (!admitOpening()) return;
    // Waiting takes the same path as openInAppStore; otherwise a kept or fresh sheet is shown at
    // once, even while it may still be loading.
    if (shouldWaitForFetch) {
        showStoreSheetOnceLoaded(productID, fallbackURL);
        return;
    }
    Ref<Object> sheet = fetchInAppStoreForProductID(productID);
    Ref<Object> controller = viewController_.lock();
    if (!sheet || !controller) return;
    // Makes this opener the delegate, whichever opener created the sheet, so the finish callback
    // dismisses through it.
    sel::setDelegate_(sheet.get(), this);
    // Once on screen the sheet is its presenter's, no longer one to hand back.
    if (productID.isString())
        std::erase_if(cachedStoreProductViewController_, [&](const auto& kept) { return kept.first == productID.string(); });
    WeakRef<YBXOpener> weakSelf(this);
    // The open is counted only in the completion, once the presentation has finished.
    present(controller.get(), sheet.get(), [weakSelf] {
        if (Ref<YBXOpener> self = weakSelf.lock()) self->didOpenInApp();
    });
}

// Looks in three places in order: this opener's kept list, the application's cache, then a fresh
// sheet that starts loading without waiting.
Ref<Object> YBXOpener::fetchInAppStoreForProductID(const Value& productID) {
    // A non-string or empty product ID yields null.
    if (!productID.isString() || productID.string().empty()) return nullptr;
    const std::string& key = productID.string();
    auto& kept = cachedStoreProductViewController_;
    // Fetching the same ID again returns the same sheet without reloading it, and its place in the
    // eviction order does not change.
    if (auto found = std::ranges::find(kept, key, &StoreSheets::value_type::first); found != kept.end()) return found->second;
    YBXApplication* application = YBXApplication::sharedApplication();
    Ref<Object> sheet = application ? application->cachedStoreProductViewControllerForProductID(productID) : nullptr;
    if (!sheet) {
        sheet = newStoreSheet(this);
        // The load result is ignored; the sheet is kept even if loading fails.
        sel::loadProductWithParameters_completionBlock_(sheet.get(), productParameters(productID), SKStoreProductLoadCompletion());
    }
    if (!sheet) return nullptr;
    // Kept, so that one never shown goes back to the cache with this opener;
    // a creative preloading product after product keeps only the latest few.
    if (kept.size() >= kYBXPreloadedStoreSheetLimit) {
        // Moved out before erasing, because the erase would destroy the front element.
        auto [oldestID, oldest] = std::move(kept.front());
        kept.erase(kept.begin());
        handBack(oldestID, oldest.get());
    }
    kept.emplace_back(key, sheet);
    return sheet;
}

void YBXOpener::openInAppPurchase(const Value& productID, long long quantity, const Value& reportingURLStringFormats) {
    if (!admitOpening()) return;
    Ref<YBXOpener> protector(this);
    Ref<Object> purchase =
        sel::initWithProductID_quantity_reportingURLStringFormats_(alloc("YBXInAppPurchase"), productID, quantity, reportingURLStringFormats);
    // The purchase object goes to the slot, and the open is counted at once, since nothing is
    // presented here.
    sel::didReceiveInAppPurchase_(slot_.lock().get(), purchase.get());
    didOpenInApp();
    Ref<Object> controller = viewController_.lock();
    // A full-screen ad controller gives up the screen after a purchase starts.
    if (isKindOfClass(controller.get(), "YBXViewController")) sel::relinquishScreen(controller.get());
}

void YBXOpener::openBrowserToURL(NSURL* url, long long orientations) {
    // admitOpening runs first, so the touch is cleared even when the state check then fails.
    if (!admitOpening() || !checkStateWithParamter(Value(url))) return;
    Ref<YBXOpener> protector(this);
    Ref<Object> browser = newObject("YBXBrowserViewController");
    sel::setSupportedOrientations_(browser.get(), orientations);
    sel::setSlot_(browser.get(), slot_.lock().get());
    // The referring URL is the one stored with setReferringURL_.
    sel::load_referringURL_(browser.get(), url, referringURL_.get());
    sel::presentFromViewController_(browser.get(), viewController_.lock().get());
    if (isPresented(browser.get())) didOpenInApp();
}

Ref<Object> YBXOpener::overlayWithWebView(id webView, long long orientations, bool useCustomClose) {
    // Shared setup for overlays: page loads pass a null web view, and expansion passes the
    // creative's own.
    Ref<Object> controller = sel::initWithWebView_(alloc("YBXWebAppViewController"), webView);
    sel::setSupportedOrientations_(controller.get(), orientations);
    sel::setSlot_(controller.get(), slot_.lock().get());
    sel::setUseCustomClose_(controller.get(), useCustomClose);
    return controller;
}

void YBXOpener::openWebApp(NSURL* url, long long orientations, bool useCustomClose) {
    if (!admitOpening() || !checkStateWithParamter(Value(url))) return;
    Ref<YBXOpener> protector(this);
    Ref<Object> controller = overlayWithWebView(nullptr, orientations, useCustomClose);
    sel::load_(controller.get(), url);
    sel::presentFromViewController_(controller.get(), viewController_.lock().get());
    if (!isPresented(controller.get())) return;
    didOpenInApp();
    // An MRAID creative's page opened from the creative is its two-part
    // expansion: the creative is expanded until the page closes.
    Ref<Object> creative = webView_.lock();
    // Only a slot with MRAID enabled makes the opened page a two-part expansion.
    if (!creative || !sel::isMRAIDEnabled(slot_.lock().get())) return;
    sel::setTwoPartCreative_(controller.get(), creative.get());
    sel::notifyOfSdkEvent_(creative.get(), "expanding");
}

void YBXOpener::openWebAppWithHTML(const Value& html, long long orientations, bool useCustomClose) {
    // A nil HTML value fails the state check; the HTML is loaded with no base URL.
    if (!admitOpening() || !checkStateWithParamter(html)) return;
    Ref<YBXOpener> protector(this);
    Ref<Object> controller = overlayWithWebView(nullptr, orientations, useCustomClose);
    sel::loadHTML_baseURL_(controller.get(), html, nullptr);
    sel::presentFromViewController_(controller.get(), viewController_.lock().get());
    if (isPresented(controller.get())) didOpenInApp();
}

void YBXOpener::expandToWebApp(long long orientations, bool useCustomClose) {
    Ref<Object> webView = webView_.lock();
    // If the creative's web view has been released, the state check fails and nothing expands.
    if (!admitOpening() || !checkStateWithParamter(Value(webView.get()))) return;
    Ref<Object> presenter = viewController_.lock();
    // Already full screen: the creative has nowhere further to expand.
    if (isKindOfClass(presenter.get(), "YBXViewController")) return;
    Ref<YBXOpener> protector(this);
    // A resized creative expands from its place in the banner, and closes back there.
    if (auto* resized = as<YBXWebView>(webView.get())) resized->putBackFromResize(false);
    // The creative's own web view moves into the overlay rather than being loaded again.
    Ref<Object> controller = overlayWithWebView(webView.get(), orientations, useCustomClose);
    sel::presentFromViewController_(controller.get(), presenter.get());
    if (isPresented(controller.get())) didOpenInApp();
}

namespace {

// Where a resize may put the creative in `area` (the presenter's view, on
// screen), as MRAID 2.0 has it: kept on screen within the area unless it
// allows itself offscreen, and never with its close region off screen.
struct ResizedFrame {
    Rect frame;
    const char* refusal = nullptr;
};

// The size check comes first because std::clamp needs area.maxX() - width to be at least
// area.minX(). For example, with area (0,0,320,480) and frame (300,10,100,50), x is clamped to
// 220; a width of 400 is refused.
ResizedFrame resizedFrame(Rect frame, long long customClosePosition, bool allowOffscreen, Rect area) {
    if (!allowOffscreen) {
        if (frame.width() > area.width() || frame.height() > area.height()) return {frame, "it is larger than the screen it must stay on"};
        frame.origin.x = std::clamp(frame.x(), area.minX(), area.maxX() - frame.width());
        frame.origin.y = std::clamp(frame.y(), area.minY(), area.maxY() - frame.height());
    }
    // The close region is placed relative to the frame, then shifted into the area's coordinates.
    // With allowOffscreen, the frame is not moved, but the close region is still checked.
    Rect close = YBXCloseRegionFrame(frame.size, customClosePosition);
    close.origin.x += frame.x();
    close.origin.y += frame.y();
    if (close.minX() < area.minX() || close.minY() < area.minY() || close.maxX() > area.maxX() || close.maxY() > area.maxY())
        return {frame, "its close region would lie off screen"};
    // Returns the frame, possibly moved, with no refusal.
    return {frame};
}

}  // namespace

void YBXOpener::resizeWebView(Size size, Point offset, long long customClosePosition, bool allowOffscreen) {
    if (!admitOpening()) return;
    auto* webView = as<YBXWebView>(webView_.lock().get());
    Ref<Object> presenter = viewController_.lock();
    // Malformed or unbounded geometry, or a creative that already fills the screen: nothing to resize.
    // A refused resize leaves the creative as it is; the script tells its creative itself.
    auto refuse = [&](const char* why) {
        pubLog(format("Refused to resize the ad to %@ x %@ at %@, %@: %@.", Value(size.width), Value(size.height), Value(offset.x),
                      Value(offset.y), Value(why)));
    };
    // Each side must lie between the close region's side and the maximum, and each offset must be
    // finite. A NaN side fails every comparison and is refused, and so is the zero size of a
    // failed parse.
    const bool bounded = size.width >= kYBXCloseRegionSide && size.height >= kYBXCloseRegionSide && size.width <= kYBXMaximumResizeSide &&
                         size.height <= kYBXMaximumResizeSide && std::isfinite(offset.x) && std::isfinite(offset.y);
    if (!bounded) {
        refuse("its size or offset is out of bounds");
        return;
    }
    // These cases return without a log.
    if (!webView || !presenter || isKindOfClass(presenter.get(), "YBXViewController")) return;
    Ref<Object> over = sel::view(presenter.get());
    if (!over) return;
    // Over the presenter's view, from where the creative shows by default
    // (also when already resized): inside its banner, the part outside the
    // banner would take no touch.
    const Rect home = webView->defaultFrameInView(over.get());
    // The usable area is the view's bounds intersected with the window's bounds converted into the
    // view, which is the part of the view inside the window.
    Rect area = sel::bounds(over.get());
    if (Ref<Object> window = sel::window(over.get()))
        area = CGRectIntersection(area, sel::convertRect_fromView_(over.get(), sel::bounds(window.get()), window.get()));
    const ResizedFrame resized =
        resizedFrame(Rect(home.x() + offset.x, home.y() + offset.y, size.width, size.height), customClosePosition, allowOffscreen, area);
    if (resized.refusal) {
        refuse(resized.refusal);
        return;
    }
    Ref<YBXOpener> protector(this);
    webView->liftForResize(over.get(), resized.frame, customClosePosition);
}

void YBXOpener::openEmailComposer(NSURL* url) {
    if (!admitOpening() || !checkStateWithParamter(Value(url))) return;
    // Without a mail account no sheet would show: nothing is pinged or reported.
    if (!sel::canSendMail(objc_getClass("MFMailComposeViewController"))) return;
    Ref<YBXOpener> protector(this);
    const ComposerAddress address = composerAddress(url, "mailto:");
    const Value& parameters = address.parameters;
    Ref<Object> composer = newObject("MFMailComposeViewController");
    sel::setMailComposeDelegate_(composer.get(), this);
    // Recipients come from the address part, and cc and bcc from the query. Only the address part
    // is percent-decoded.
    sel::setToRecipients_(composer.get(), recipientList(address.recipients));
    if (Value cc = listParameter(parameters, "cc"); !cc.isNil()) sel::setCcRecipients_(composer.get(), cc);
    if (Value bcc = listParameter(parameters, "bcc"); !bcc.isNil()) sel::setBccRecipients_(composer.get(), bcc);
    if (parameters["subject"].isString()) sel::setSubject_(composer.get(), parameters["subject"]);
    if (parameters["body"].isString()) sel::setMessageBody_isHTML_(composer.get(), parameters["body"], false);
    sel::setModalTransitionStyle_(composer.get(), 0);
    // Sent through the selector so that delayed retries take the same path.
    sel::presentComposerController_(this, composer.get());
}

void YBXOpener::openSmsComposer(NSURL* url) {
    if (!admitOpening() || !checkStateWithParamter(Value(url))) return;
    if (!sel::canSendText(objc_getClass("MFMessageComposeViewController"))) return;
    Ref<YBXOpener> protector(this);
    const ComposerAddress address = composerAddress(url, "sms:");
    Ref<Object> composer = newObject("MFMessageComposeViewController");
    // The SMS composer takes only recipients and a body from the URL.
    sel::setRecipients_(composer.get(), recipientList(address.recipients));
    if (address.parameters["body"].isString()) sel::setBody_(composer.get(), address.parameters["body"]);
    sel::setMessageComposeDelegate_(composer.get(), this);
    sel::setModalTransitionStyle_(composer.get(), 0);
    sel::presentComposerController_(this, composer.get());
}

void YBXOpener::presentComposerController(id composer) {
    // A composer comes from an opening that passed the gate; its retries are the same opening.
    if (!composer) return;
    Ref<Object> controller = viewController_.lock();
    if (!controller) return;
    // A full-screen ad controller that has not appeared yet cannot present. The composer is
    // retried after kYBXComposerRetryDelay until the controller appears.
    if (isKindOfClass(controller.get(), "YBXViewController") && !sel::viewDidAppear(controller.get())) {
        // A controller that went away first will never appear: the composer is dropped.
        if (!sel::presentingViewController(controller.get())) return;
        performSelectorAfterDelay(this, sel::presentComposerController_, Value(composer), kYBXComposerRetryDelay);
        return;
    }
    UIApplication* application = UIApplication::sharedApplication();
    // The status bar's state is read before presenting, so it can be hidden again afterwards.
    const bool statusBarHidden = sel::isStatusBarHidden(application);
    present(controller.get(), composer);
    // The composer may have shown the bar.
    if (statusBarHidden) sel::setStatusBarHidden_(application, true);
    // A composer on screen counts as leaving the application, not as an open in the app.
    if (isPresented(composer)) didOpenExternalApp();
}

void YBXOpener::openPublisherToolbar(const Value& adUnitID, const Value& adContent) {
    if (!admitOpening()) return;
    // A string ad unit ID from the creative wins; otherwise the slot's unit is used.
    const Value unit = adUnitID.isString() ? adUnitID : sel::adUnitID(slot_.lock().get());
    Ref<Object> toolbar = sel::initWithAdContent_adUnitID_(alloc("YBXPublisherToolbarController"), adContent, unit);
    Ref<Object> controller = viewController_.lock();
    // If the controller is already presenting something, that is dismissed first, and the toolbar
    // is presented in the completion through a weak reference to the controller.
    if (controller && sel::presentedViewController(controller.get())) {
        WeakRef<Object> weakController(controller.get());
        sel::dismissViewControllerAnimated_completion_(controller.get(), true, [toolbar, weakController] {
            sel::presentFromViewController_(toolbar.get(), weakController.lock().get());
        });
        return;
    }
    sel::presentFromViewController_(toolbar.get(), controller.get());
}

void YBXOpener::openCalendarWithDictionary(const Value& dictionary) {
    // An untouched creative opens no editor either.
    if (!admitOpening()) return;
    // Invalid calendar parameters produce no properties, and nothing is shown.
    Ref<YBXMRAIDCalendarProperties> properties = YBXMRAIDCalendarProperties::fromDictionary(dictionary);
    if (!properties) return;
    Ref<Object> editor = newObject("EKEventEditViewController");
    Ref<Object> store = newObject("EKEventStore");
    if (!editor || !store) return;
    sel::setEventStore_(editor.get(), store.get());
    Ref<Object> event = sel::eventWithEventStore_(objc_getClass("EKEvent"), store.get());
    // The MRAID description becomes the event title and the summary becomes its notes.
    sel::setTitle_(event.get(), properties->eventDescription_);
    sel::setNotes_(event.get(), properties->summary_);
    sel::setEventLocation_(event.get(), properties->location_);
    sel::setStartDate_(event.get(), properties->startTime_);
    sel::setEndDate_(event.get(), properties->endTime_);
    sel::setEvent_(editor.get(), event.get());
    sel::setEditViewDelegate_(editor.get(), this);
    // Access is asked for only where the store supports the request. The editor is presented at
    // once, without waiting for the answer.
    if (respondsToSelector(store.get(), sel::requestAccessToEntityType_completion_.name)) {
        WeakRef<YBXOpener> weakSelf(this);
        sel::requestAccessToEntityType_completion_(store.get(), EKEntityTypeEvent, [weakSelf](bool granted, id) {
            // A granted request needs no message. A denial tells the creative with
            // "onCalendarEventCanceled".
            if (granted) return;
            // The answer comes on another thread; the opener's fields are the main thread's.
            dispatch_async(dispatch_get_main_queue(), [weakSelf] {
                Ref<YBXOpener> self = weakSelf.lock();
                if (!self) return;
                YBXNotificationCenter::postJSNotification("onCalendarEventCanceled", Value(), self->webView_.lock().get());
            });
        });
    }
    // A released view controller gives a null presenter, so present does nothing.
    present(viewController_.lock().get(), editor.get());
}

void registerOpenerClass() {
    ClassBuilder<YBXOpener>("YBXOpener", "NSObject")
        .protocol("MFMailComposeViewControllerDelegate")
        .protocol("MFMessageComposeViewControllerDelegate")
        .protocol("SKStoreProductViewControllerDelegate")
        .protocol("EKEventEditViewDelegate")
        .method(sel::slot, [](id self) { return openerOf(self)->slot_.lock(); })
        .method(sel::setSlot_, [](id self, id slot) { openerOf(self)->slot_ = WeakRef<Object>(slot); })
        .method(sel::delegate, [](id self) { return openerOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { openerOf(self)->delegate_ = WeakRef<Object>(delegate); })
        .method(sel::viewController, [](id self) { return openerOf(self)->viewController_.lock(); })
        .method(sel::setViewController_, [](id self, id controller) { openerOf(self)->viewController_ = WeakRef<Object>(controller); })
        .method(sel::webView, [](id self) { return openerOf(self)->webView_.lock(); })
        .method(sel::setWebView_, [](id self, id view) { openerOf(self)->webView_ = WeakRef<Object>(view); })
        .method(sel::referringURL, [](id self) -> Ref<Object> { return openerOf(self)->referringURL_; })
        .method(sel::setReferringURL_, [](id self, NSURL* url) { openerOf(self)->referringURL_ = Ref<NSURL>(url); })
        .method(sel::navigationURL, [](id self) { return openerOf(self)->navigationURL_; })
        .method(sel::setNavigationURL_, [](id self, Value url) { openerOf(self)->navigationURL_ = url.isString() ? url : Value(); })
        .property<&YBXOpener::autoClickProtected_>(sel::autoClickProtected, sel::setAutoClickProtected_)
        .property<&YBXOpener::didOpenAnotherApplication_>(sel::didOpenAnotherApplication, sel::setDidOpenAnotherApplication_)
        .method(sel::cachedStoreProductViewController,
                [](id self) {
                    Value::Dictionary sheets;
                    // A snapshot keyed by product ID; each ID appears at most once because fetch
                    // reuses kept sheets.
                    for (const auto& [productID, sheet] : openerOf(self)->cachedStoreProductViewController_) sheets[productID] = Value(sheet.get());
                    return Value(std::move(sheets));
                })
        .method(sel::shouldPerformOpenAction, [](id self) { return openerOf(self)->shouldPerformOpenAction(); })
        .method(sel::checkStateWithParamter_, [](id self, Value object) { return openerOf(self)->checkStateWithParamter(object); })
        .method(sel::didOpen, [](id self) { openerOf(self)->didOpen(); })
        .method(sel::didOpenInApp, [](id self) { openerOf(self)->didOpenInApp(); })
        .method(sel::didOpenExternalApp, [](id self) { openerOf(self)->didOpenExternalApp(); })
        .method(sel::isInAppStoreSupported, [](id) { return objc_getClass("SKStoreProductViewController") != nullptr; })
        .method(sel::openApp_, [](id self, NSURL* url) { openerOf(self)->openApp(url); })
        .method(sel::openInAppStore_fallbackURLString_,
                [](id self, Value productID, NSURL* fallback) { openerOf(self)->openInAppStore(productID, fallback); })
        .method(sel::openInAppStoreWithProductID_fallbackURLString_shouldWaitForFetch_,
                [](id self, Value productID, NSURL* fallback, bool wait) { openerOf(self)->openInAppStoreWithProductID(productID, fallback, wait); })
        .method(sel::fetchInAppStoreForProductID_, [](id self, Value productID) { return openerOf(self)->fetchInAppStoreForProductID(productID); })
        .method(sel::openInAppPurchase_quantity_reportingURLStringFormats_,
                [](id self, Value productID, long long quantity, Value templates) { openerOf(self)->openInAppPurchase(productID, quantity, templates); })
        .method(sel::openBrowserToURL_supportedOrientations_, [](id self, NSURL* url, long long o) { openerOf(self)->openBrowserToURL(url, o); })
        .method(sel::overlayWithWebView_orientations_usingCustomClose_,
                [](id self, id webView, long long o, bool customClose) { return openerOf(self)->overlayWithWebView(webView, o, customClose); })
        .method(sel::openWebApp_supportedOrientations_usingCustomClose_,
                [](id self, NSURL* url, long long o, bool customClose) { openerOf(self)->openWebApp(url, o, customClose); })
        .method(sel::openWebAppWithHTML_supportedOrientations_usingCustomClose_,
                [](id self, Value html, long long o, bool customClose) { openerOf(self)->openWebAppWithHTML(html, o, customClose); })
        .method(sel::expandToWebAppWithSupportedOrientations_usingCustomClose_,
                [](id self, long long o, bool customClose) { openerOf(self)->expandToWebApp(o, customClose); })
        .method(sel::openWebAppWithSize_offset_,
                [](id self, Size size, Point offset) { openerOf(self)->resizeWebView(size, offset, YBXMRAIDCustomClosePositionTopRight, true); })
        .method(sel::openWebAppWithSize_offset_customClosePosition_allowOffscreen_,
                [](id self, Size size, Point offset, long long position, bool allowOffscreen) {
                    openerOf(self)->resizeWebView(size, offset, position, allowOffscreen);
                })
        .method(sel::openEmailComposer_, [](id self, NSURL* url) { openerOf(self)->openEmailComposer(url); })
        .method(sel::openSmsComposer_, [](id self, NSURL* url) { openerOf(self)->openSmsComposer(url); })
        .method(sel::presentComposerController_, [](id self, id composer) { openerOf(self)->presentComposerController(composer); })
        .method(sel::openPublisherToolbar_withAdContent_,
                [](id self, Value adUnitID, Value content) { openerOf(self)->openPublisherToolbar(adUnitID, content); })
        .method(sel::openCalendarWithDictionary_, [](id self, Value dictionary) { openerOf(self)->openCalendarWithDictionary(dictionary); })
        .method(sel::mailComposeController_didFinishWithResult_error_,
                [](id, id composer, long long, Value) { dismissPresented(composer, true); })
        .method(sel::messageComposeViewController_didFinishWithResult_, [](id, id composer, long long) { dismissPresented(composer, true); })
        .method(sel::productViewControllerDidFinish_, [](id, id sheet) { dismissPresented(sheet, true); })
        .method(sel::eventEditViewController_didCompleteWithAction_, [](id, id editor, long long) { dismissPresented(editor, false); });
}

}  // namespace adlib
