// The slot's MRAID and device-orientation categories: the events an MRAID
// creative hears, as the exact commands run in the slot's web view, and the
// watching of the creative's window rectangle.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/notification_center.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/application.h"
#include "platform/uikit/screen.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/js_event_log.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using testing::Event;
using testing::eventsIn;
using testing::scripts;

// Every script run in a web view is recorded so eventsIn can parse it back into events; sms is
// reported as openable and tel as not, and the device-features event reflects exactly that.
class SlotMRAID : public testing::SlotTest {
protected:
    SlotMRAID() {
        testing::recordWebViewScripts();
        uikit::setCanOpenScheme("sms", true);
        uikit::setCanOpenScheme("tel", false);
    }
    // A banner slot whose current ad is an MRAID ad.
    Ref<YBXSlot> mraidSlot() {
        // The loading ad is marked MRAID before the response finishes, so the ad that becomes
        // current already carries the flag.
        Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        slot->loadingAd_ = newObject("YBXAd");
        sel::willLoadMRAIDAd(slot.get());
        sel::finishedLoadingAdResponse_(slot.get(), slot->loadingAd_.get());
        return slot;
    }
    std::vector<Event> shown(YBXSlot* slot) {
        // Runs the work due now on the main run loop, so scripts queued asynchronously have
        // reached the web view before they are read.
        platform::testing::advance(0);
        return eventsIn(sel::webView(slot).get());
    }
    // The screen, and the ad's rectangle; without a controller the largest it may take is the screen.
    Event screenInfo(Rect ad) {
        YBXDevice* device = YBXDevice::currentDevice();
        const Rect screen = device->standardizedScreenBounds();
        return {"onScreenInfoChanged", Value{{"width", Value(screen.size.width)}, {"height", Value(screen.size.height)},
                                             {"isOrientationLandscape", Value(device->isOrientationLandscape() ? "1" : "0")},
                                             {"x", Value(ad.origin.x)}, {"y", Value(ad.origin.y)},
                                             {"adWidth", Value(ad.size.width)}, {"adHeight", Value(ad.size.height)},
                                             {"maxWidth", Value(screen.size.width)}, {"maxHeight", Value(screen.size.height)}}};
    }
    static bool generating() { return sel::isGeneratingDeviceOrientationNotifications(UIDevice::currentDevice()); }
};

TEST_F(SlotMRAID, WillLoadMarksTheLoadingAndTheCurrentAd) {
    Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
    slot->loadingAd_ = newObject("YBXAd");
    // A first ad becomes current here, and a new loading ad follows; willLoadMRAIDAd must then
    // mark both of them.
    sel::finishedLoadingAdResponse_(slot.get(), newObject("YBXAd").get());
    slot->loadingAd_ = newObject("YBXAd");
    sel::willLoadMRAIDAd(slot.get());
    EXPECT_TRUE(sel::isMRAIDEnabled(slot->loadingAd_.get()));
    EXPECT_TRUE(sel::isMRAIDEnabled(slot->ad_.get()));
}

TEST_F(SlotMRAID, ALoadedMRAIDAdHearsScreenFeaturesAndReadyInOrder) {
    Ref<YBXSlot> slot = mraidSlot();
    sel::didLoadMRAIDAd(slot.get());
    // The order is fixed: screen information, then device features, then ready.
    const std::vector<Event> expected = {
        screenInfo(Rect{{0, 0}, {320, 50}}),
        {"onDeviceFeaturesReceived", Value{{"sms", Value(true)}, {"tel", Value(false)}, {"calendar", Value(false)},
                                           {"storePicture", Value(true)}, {"inlineVideo", Value(true)}}},
        {"onReadyEventReceived", Value()},
    };
    EXPECT_EQ(shown(slot.get()), expected);
    // The bounds sent are remembered on the slot, and the later comparisons are made against them.
    EXPECT_EQ(sel::creativeViewBounds(slot.get()), (Rect{{0, 0}, {320, 50}}));
    EXPECT_TRUE(sel::isListeningToDeviceOrientationChangeEvent(slot.get()));
}

TEST_F(SlotMRAID, OnlyAChangedRectangleSendsScreenInformation) {
    Ref<YBXSlot> slot = mraidSlot();
    sel::didLoadMRAIDAd(slot.get());
    sel::didLoadMRAIDAd(slot.get());  // loaded again: still one observer
    platform::testing::advance(0);
    scripts().clear();
    // The device turns, the creative's rectangle stays: nothing.
    uikit::rotateDevice(UIInterfaceOrientationLandscapeLeft);
    EXPECT_TRUE(shown(slot.get()).empty());
    // The rectangle moves: the creative hears of the screen once.
    sel::setFrame_(sel::webView(slot.get()).get(), Rect{{0, 20}, {480, 32}});
    uikit::rotateDevice(UIInterfaceOrientationPortrait);
    // Screen information goes out only when the rectangle differs from the remembered bounds; here
    // the rotation triggers the comparison and the new frame makes it differ.
    EXPECT_EQ(shown(slot.get()), std::vector<Event>{screenInfo(sel::creativeViewBounds(slot.get()))});
}

TEST_F(SlotMRAID, TheCreativeOrientationNotificationIsObservedFromThisSlotOnly) {
    Ref<YBXSlot> first = mraidSlot();
    Ref<YBXSlot> second = mraidSlot();
    sel::didLoadMRAIDAd(first.get());
    sel::didLoadMRAIDAd(second.get());
    platform::testing::advance(0);
    scripts().clear();
    sel::setFrame_(sel::webView(second.get()).get(), Rect{{0, 0}, {300, 50}});
    // Only the second slot's handler is called; the first slot's web view runs nothing, even
    // though both slots are listening.
    sel::didChangeDeviceOrientation(second.get());
    EXPECT_EQ(shown(second.get()), std::vector<Event>{screenInfo(Rect{{0, 0}, {300, 50}})});
    EXPECT_TRUE(shown(first.get()).empty());
}

TEST_F(SlotMRAID, TheNextMRAIDAdHearsScreenInformationAgain) {
    Ref<YBXSlot> slot = mraidSlot();
    sel::didLoadMRAIDAd(slot.get());
    sel::didUnloadMRAIDAd(slot.get());
    // Unloading resets the remembered bounds to an empty rectangle, so the next load differs from
    // it and sends screen information again.
    EXPECT_EQ(sel::creativeViewBounds(slot.get()), Rect{});
    platform::testing::advance(0);
    scripts().clear();
    sel::didLoadMRAIDAd(slot.get());
    const std::vector<Event> events = shown(slot.get());
    // The three events are screen information, device features and ready, in the same order as on
    // the first load.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], screenInfo(Rect{{0, 0}, {320, 50}}));
    EXPECT_EQ(events[2].name, "onReadyEventReceived");
}

TEST_F(SlotMRAID, OrientationNotificationsBalance) {
    // No one is generating orientation notifications before the test starts.
    EXPECT_FALSE(generating());
    Ref<YBXSlot> slot = mraidSlot();
    sel::didLoadMRAIDAd(slot.get());
    sel::beginListeningToDeviceOrientationChangeEvent(slot.get());  // already listening: nothing more
    EXPECT_TRUE(generating());
    sel::didUnloadMRAIDAd(slot.get());
    EXPECT_FALSE(generating());
    // A second unload while not listening ends nothing, so the outside begin below is the only
    // share still open.
    sel::didUnloadMRAIDAd(slot.get());
    sel::beginGeneratingDeviceOrientationNotifications(UIDevice::currentDevice());  // someone else's
    sel::didLoadMRAIDAd(slot.get());
    slot = nullptr;  // a slot that goes while listening ends its share
    // Still generating, because the outside begin has not been ended yet.
    EXPECT_TRUE(generating());
    sel::endGeneratingDeviceOrientationNotifications(UIDevice::currentDevice());
    EXPECT_FALSE(generating());
}

// The threads the device's orientation notifications were ended on.
std::atomic<int> endedOnTheMainThread{0};
std::atomic<int> endedElsewhere{0};
// Filled in by the hook with the implementation it replaces, so the recorder can call through to
// it.
void (*originalEndGenerating)(id) = nullptr;
void recordedEndGenerating(id device) {
    // Counts which thread each end came from, then lets the real end run.
    ++(RunLoop::main().isMainThread() ? endedOnTheMainThread : endedElsewhere);
    originalEndGenerating(device);
}

TEST_F(SlotMRAID, ASlotLetGoOnAnotherThreadEndsItsShareOnTheMainThread) {
    // Every end on UIDevice from here on goes through the recorder.
    MSHookMessageEx(objc_getClass("UIDevice"), sel::endGeneratingDeviceOrientationNotifications, &recordedEndGenerating,
                    &originalEndGenerating);
    Ref<YBXSlot> slot = mraidSlot();
    sel::didLoadMRAIDAd(slot.get());
    sel::scheduleReloadTimer_(slot.get(), 30);
    ASSERT_TRUE(generating());
    std::atomic<bool> released{false};
    // The last reference is moved into a shared holder, so the slot is released by the background
    // block, not by the test thread.
    auto held = std::make_shared<Ref<YBXSlot>>(std::move(slot));
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [held, &released] {
        *held = nullptr;
        released = true;
    });
    // The main run loop keeps running so that any work the release posts to it can run; the loop
    // stops once the slot is gone and generation has ended.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return released.load() && !generating(); }, platform::testing::kRealTimeBound));
    EXPECT_EQ(endedOnTheMainThread, 1);
    EXPECT_EQ(endedElsewhere, 0);
}

TEST_F(SlotMRAID, VisibilityAndScreenEventsAreForMRAIDAdsOnly) {
    Ref<YBXSlot> plain = testing::makeBannerSlot(kYBXAdSizeBanner);
    sel::finishedLoadingAdResponse_(plain.get(), newObject("YBXAd").get());
    // A plain ad ignores both calls, and its web view runs nothing.
    sel::notifyMRAIDCreativeWithVisibility_(plain.get(), true);
    sel::notifyOrientationToMRAIDCreative(plain.get());
    EXPECT_TRUE(shown(plain.get()).empty());

    Ref<YBXSlot> slot = mraidSlot();
    sel::notifyMRAIDCreativeWithVisibility_(slot.get(), true);
    sel::notifyMRAIDCreativeWithVisibility_(slot.get(), false);
    // Visibility is sent as the string "1" or "0", one event for each call, in call order.
    EXPECT_EQ(shown(slot.get()), (std::vector<Event>{{"onAdVisibilityChanged", Value{{"visible", Value("1")}}},
                                                     {"onAdVisibilityChanged", Value{{"visible", Value("0")}}}}));
}

}  // namespace
}  // namespace adlib
