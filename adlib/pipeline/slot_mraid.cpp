// YBXSlot(MRAID) and YBXSlot(DeviceOrientation): what the slot tells an MRAID
// creative (device features, ready, visibility, screen information) and its
// watching of the creative's window rectangle, which drives the screen event.
#include <cassert>

#include "adlib/foundation/device.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/pipeline/slot.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/screen.h"

namespace adlib {

namespace {

// Turns the receiver handed to each registered method below into the slot; every lambda in
// registerSlotMRAIDCategories goes through it.
YBXSlot* slotOf(id self) { return as<YBXSlot>(self); }

// A debug-only check: with NDEBUG defined the assert, and so this function, does nothing.
void checkMainThread() { assert(NSThread::isMainThread() && "YBXSlot is used on the main thread only"); }

// MRAID flags travel to the page as the strings "1" and "0", not as booleans; for example a
// visible ad posts {"visible": "1"}.
Value flag(bool on) { return Value(on ? "1" : "0"); }

}  // namespace

// --- YBXSlot(MRAID) ---------------------------------------------------------------------------------

void YBXSlot::willLoadMRAIDAd() {
    checkMainThread();
    // The flag is set on both ad objects, the one still loading and the one currently held.
    sel::setMRAIDEnabled_(loadingAd_.get(), true);
    sel::setMRAIDEnabled_(ad_.get(), true);
}

void YBXSlot::didLoadMRAIDAd() {
    checkMainThread();
    // The screen first, every time: the creative knows its sizes before it
    // is ready, also when a refresh left the rectangle as it was. The
    // observer once only, however often an ad loads, for later changes.
    beginListeningToDeviceOrientationChangeEvent();
    NSNotificationCenter::defaultCenter()->removeObserver(this, kYBXSlotCreativeOrientationChanged, Value(this));
    // The selector is looked up by its registered name, so the notification center calls
    // notifyOrientationToMRAIDCreative through the method table built in
    // registerSlotMRAIDCategories, and only for notifications whose object is this slot.
    addCreativeOrientationChangeObserver(this, sel_registerName(sel::notifyOrientationToMRAIDCreative.name));
    // This direct call is needed: the first beginListening call posts its rectangle notification
    // before the observer above exists, and later calls return at once, so neither would reach the
    // creative.
    notifyOrientationToMRAIDCreative();
    notifyDeviceFeatures();
    // Ready goes out last, after the screen information and the device features, so the creative
    // has both when it handles onReadyEventReceived.
    SDKDidBecomeReady();
}

void YBXSlot::notifyMRAIDCreativeWithVisibility(bool visible) {
    // Non-MRAID ads hear nothing; for MRAID ones the state is posted to the web view as a "1" or
    // "0" string.
    if (!sel::isMRAIDEnabled(this)) return;
    YBXNotificationCenter::postJSNotification("onAdVisibilityChanged", Value{{"visible", flag(visible)}}, webView_.get());
}

void YBXSlot::notifyOrientationToMRAIDCreative() {
    // As with visibility, sent only for MRAID ads; otherwise no screen event is posted, even when
    // the rectangle watcher calls in.
    if (!sel::isMRAIDEnabled(this)) return;
    YBXDevice* device = YBXDevice::currentDevice();
    const Rect screen = device->standardizedScreenBounds();
    // The ad's rectangle in the largest it may take: the app's root view, the
    // view its controller shows (the screen when it has none). Both through
    // window coordinates, which every view has.
    id view = webView_.get();
    Ref<Object> root = sel::view(sel::viewController(view).get());
    // A nil target view makes the conversion go to window coordinates; without a web view the ad
    // rectangle is all zeros.
    const Rect shown = view ? sel::convertRect_toView_(view, sel::bounds(view), nullptr) : Rect{};
    const Rect area = root ? sel::convertRect_toView_(root.get(), sel::bounds(root.get()), nullptr) : screen;
    // The ad's position is made relative to the root view: a web view at window (10, 300) sized
    // 320x50 under a root view at window (0, 64) sized 375x603 gives x 10, y 236, adWidth 320,
    // adHeight 50, maxWidth 375, maxHeight 603.
    const Rect ad{{shown.origin.x - area.origin.x, shown.origin.y - area.origin.y}, shown.size};
    const Size max = area.size;
    // width and height are the standardized screen's, whatever the root view's size; the landscape
    // flag again travels as "1" or "0".
    YBXNotificationCenter::postJSNotification("onScreenInfoChanged",
                                              Value{{"width", Value(screen.size.width)},
                                                    {"height", Value(screen.size.height)},
                                                    {"isOrientationLandscape", flag(device->isOrientationLandscape())},
                                                    {"x", Value(ad.origin.x)},
                                                    {"y", Value(ad.origin.y)},
                                                    {"adWidth", Value(ad.size.width)},
                                                    {"adHeight", Value(ad.size.height)},
                                                    {"maxWidth", Value(max.width)},
                                                    {"maxHeight", Value(max.height)}},
                                              view);
}

void YBXSlot::notifyDeviceFeatures() {
    // Each answer is read back under the very string that was asked about, so the keys here and
    // below must match.
    const Value openable = YBXDevice::currentDevice()->canOpenURLs(Value::array({Value("sms://"), Value("tel://")}));
    // Only sms and tel depend on the device; calendar is always false, and storePicture and
    // inlineVideo are always true. This event is posted without the MRAID check that the
    // visibility and screen events make.
    YBXNotificationCenter::postJSNotification("onDeviceFeaturesReceived",
                                              Value{{"sms", Value(openable["sms://"].boolValue())},
                                                    {"tel", Value(openable["tel://"].boolValue())},
                                                    {"calendar", Value(false)},
                                                    {"storePicture", Value(true)},
                                                    {"inlineVideo", Value(true)}},
                                              webView_.get());
}

// The payload is an empty value; the event itself is the signal.
void YBXSlot::SDKDidBecomeReady() { YBXNotificationCenter::postJSNotification("onReadyEventReceived", Value(), webView_.get()); }

// --- YBXSlot(DeviceOrientation) -------------------------------------------------------------------------

void YBXSlot::beginListeningToDeviceOrientationChangeEvent() {
    checkMainThread();
    // The flag makes repeated calls no-ops, which is what lets didLoadMRAIDAd call this on every
    // load.
    if (isListeningToDeviceOrientationChangeEvent_) return;
    // Records the rectangle the ad has now, before any change notification can arrive, so later
    // changes are compared against it.
    didChangeDeviceOrientation();
    isListeningToDeviceOrientationChangeEvent_ = true;
    // UIKit nests begin and end calls for orientation notifications; the flag keeps one begin per
    // end.
    sel::beginGeneratingDeviceOrientationNotifications(UIDevice::currentDevice());
    // Any device orientation notification lands in didChangeDeviceOrientation, which posts further
    // only when the ad's window rectangle has actually moved or resized.
    NSNotificationCenter::defaultCenter()->addObserver(this, sel_registerName(sel::didChangeDeviceOrientation.name),
                                                       UIDeviceOrientationDidChangeNotification, Value());
}

void YBXSlot::endListeningToDeviceOrientationChangeEvent() {
    checkMainThread();
    // Without a matching begin there is nothing to undo, so the end call is skipped and the
    // nesting stays balanced.
    if (!isListeningToDeviceOrientationChangeEvent_) return;
    isListeningToDeviceOrientationChangeEvent_ = false;
    sel::endGeneratingDeviceOrientationNotifications(UIDevice::currentDevice());
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    center->removeObserver(this, UIDeviceOrientationDidChangeNotification, Value());
    // Any object, so the registration made in didLoadMRAIDAd goes; observers other than the slot
    // that were added through addCreativeOrientationChangeObserver are left to remove themselves.
    center->removeObserver(this, kYBXSlotCreativeOrientationChanged, Value());
    // Forgotten, so that the slot's next MRAID ad hears its screen information too.
    creativeViewBounds_ = Rect{};
}

void YBXSlot::addCreativeOrientationChangeObserver(id observer, SEL selector) {
    // The observer only hears this slot's own rectangle changes, since the notification object is
    // the slot.
    NSNotificationCenter::defaultCenter()->addObserver(observer, selector, kYBXSlotCreativeOrientationChanged, Value(this));
}

// Reacts to a change of the web view's window rectangle: a rotation that leaves the rectangle as
// it was posts nothing.
void YBXSlot::didChangeDeviceOrientation() {
    id view = webView_.get();
    const Rect bounds = view ? sel::convertRect_toView_(view, sel::bounds(view), nullptr) : Rect{};
    // A missing web view gives the zero rectangle, which equals the reset value, so nothing is
    // posted. After a reset, a web view at (0, 0, 320, 50) differs and posts once.
    if (bounds == creativeViewBounds_) return;
    creativeViewBounds_ = bounds;
    // Observers reached by the post may drop the last other reference to the slot; the protector
    // keeps it alive until the post returns.
    Ref<YBXSlot> protector(this);
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXSlotCreativeOrientationChanged, Value(this));
}

void registerSlotMRAIDCategories(Class* slotClass) {
    // Exposes the C++ methods under their selectors; didUnloadMRAIDAd maps to ending the
    // listening, and the two getters read the fields directly.
    ClassBuilder<YBXSlot>(slotClass)
        .method(sel::willLoadMRAIDAd, [](id self) { slotOf(self)->willLoadMRAIDAd(); })
        .method(sel::didLoadMRAIDAd, [](id self) { slotOf(self)->didLoadMRAIDAd(); })
        .method(sel::didUnloadMRAIDAd, [](id self) { slotOf(self)->endListeningToDeviceOrientationChangeEvent(); })
        .method(sel::notifyMRAIDCreativeWithVisibility_, [](id self, bool visible) { slotOf(self)->notifyMRAIDCreativeWithVisibility(visible); })
        .method(sel::notifyOrientationToMRAIDCreative, [](id self) { slotOf(self)->notifyOrientationToMRAIDCreative(); })
        .method(sel::notifyDeviceFeatures, [](id self) { slotOf(self)->notifyDeviceFeatures(); })
        .method(sel::SDKDidBecomeReady, [](id self) { slotOf(self)->SDKDidBecomeReady(); })
        .method(sel::beginListeningToDeviceOrientationChangeEvent,
                [](id self) { slotOf(self)->beginListeningToDeviceOrientationChangeEvent(); })
        .method(sel::endListeningToDeviceOrientationChangeEvent, [](id self) { slotOf(self)->endListeningToDeviceOrientationChangeEvent(); })
        .method(sel::addCreativeOrientationChangeObserver_selector_,
                [](id self, id observer, SEL selector) { slotOf(self)->addCreativeOrientationChangeObserver(observer, selector); })
        .method(sel::didChangeDeviceOrientation, [](id self) { slotOf(self)->didChangeDeviceOrientation(); })
        .getter<&YBXSlot::isListeningToDeviceOrientationChangeEvent_>(sel::isListeningToDeviceOrientationChangeEvent)
        .getter<&YBXSlot::creativeViewBounds_>(sel::creativeViewBounds);
}

}  // namespace adlib
