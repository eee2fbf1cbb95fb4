/*
 * Checks YBXDevice, the shared device object, against a simulated platform whose advertising,
 * UIKit, bundle, telephony, audio and store state the tests set before reading it back. Cases that
 * depend on the OS version or on a changed device set-up run in a child process through
 * runInChild, where registerClasses and currentDevice start fresh under the given appOptions; the
 * other tests share one AdLibEnvironment in process. Results from children come back as strings,
 * so each case formats what it read and the parent compares that text. The last test checks that
 * currentDevice hands the same object to a worker and to the main thread when both ask at once.
 */
#include "adlib/foundation/device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "adlib/foundation/ad_size.h"
#include "tests/adlib/adlib_fixture.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/codecs.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/frameworks/adsupport.h"
#include "platform/frameworks/avfoundation.h"
#include "platform/frameworks/coretelephony.h"
#include "platform/frameworks/storekit.h"
#include "platform/uikit/application.h"
#include "platform/uikit/screen.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;
using testing::appOptions;

// Prints a rect as "(x y w h)" with %g, so Rect(0, 20, 300, 568) reads "(0 20 300 568)" and a
// failed comparison of a child's output shows all four values.
std::string text(Rect r) { return format("(%g %g %g %g)", r.x(), r.y(), r.width(), r.height()); }

// A fixed advertising identifier; the device identifier is expected to be md5Hex of it, not the
// identifier itself.
constexpr const char* kAdvertisingID = "1E2DFA89-496A-47FD-9941-DF1FC4E6484A";

// With tracking off, the identifier and the cached advertising ID are both empty although an ID is
// set. A changed ID gives a new hash on the next read, so the value is not frozen after the first
// call, and an empty ID yields "" rather than a hash.
TEST(Device, IdentifierIsTheMD5OfTheAdvertisingIdentifierAndEmptyWhenTrackingIsOff) {
    AdLibEnvironment env;
    YBXDevice* device = YBXDevice::currentDevice();
    adsupport::setAdvertising(false, kAdvertisingID);
    EXPECT_EQ(sel::deviceIdentifier(device), "");
    EXPECT_EQ(device->cachedAdvertisingID(), "");

    adsupport::setAdvertising(true, kAdvertisingID);
    EXPECT_EQ(sel::deviceIdentifier(device), md5Hex(kAdvertisingID));
    EXPECT_EQ(device->cachedAdvertisingID(), kAdvertisingID);

    const char* changed = "00000000-1111-2222-3333-444444444444";
    adsupport::setAdvertising(true, changed);
    EXPECT_EQ(sel::deviceIdentifier(device), md5Hex(changed));

    adsupport::setAdvertising(true, "");  // no identifier at all
    EXPECT_EQ(sel::deviceIdentifier(device), "");
}

// The expected pairs turn the identifier manager on from 6.0 and OS support from 5.0: 5.1 is
// supported without a manager, and 4.3 has neither. The child prints each as 0 or 1, so 5.1 gives
// "0 1".
TEST(Device, IdentifierManagerAndSupportFollowTheOS) {
    struct Case {
        const char* version;
        bool manager, supported;
    } cases[] = {{"9.3", true, true}, {"6.0", true, true}, {"5.1", false, true}, {"4.3", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::string out = platform::testing::runInChild(appOptions(c.version), [&] {
            registerClasses();
            YBXDevice* device = YBXDevice::currentDevice();
            return format("%d %d", bool(sel::identifierManager(device)), sel::OSIsSupported(device));
        });
        EXPECT_EQ(out, format("%d %d", c.manager, c.supported));
    }
}

// The parameters over device set-ups: each case changes the default iPhone.
struct ParameterCase {
    // Shown by SCOPED_TRACE when the case fails.
    const char* name;
    // Runs in the child after the language list is set and before the parameters are read.
    std::function<void()> setUp;
    Value::Dictionary expected;  // keys that must read so; nil means absent
};

// The baseline is what the default iPhone under appOptions() must produce, and each case's
// expected entries replace baseline keys. cap_bs works as flags: 1 when only the first book scheme
// opens, 2 when only the second opens, 3 for both, and the key is absent when neither does.
TEST(Device, ParametersFollowTheDevice) {
    const Value::Dictionary iPhone{{"ios_ipadc", Value()},
                                   // The application object is there; the sample app has no store metadata file.
                                   {"ios_metadata", Value(Value::Dictionary{})},
                                   {"ios_base_sdk", "9.3"},
                                   {"app_name", "1.0.iphone.net.quillory.AdSample"},
                                   {"platform", "iPhone"},
                                   {"submodel", "iPhone7,2"},
                                   {"hl", "en-us"},
                                   {"u_audio", "1"},
                                   {"u_so", "p"},
                                   {"ios_radio", CTRadioAccessTechnologyLTE},
                                   {"ios_radio_last", CTRadioAccessTechnologyLTE},
                                   {"u_sd", "2"},
                                   {"u_w", "320"},
                                   {"u_h", "568"},
                                   {"cap_bs", Value(3)},
                                   {"cap_noiap", "0"}};
    // Builds a setup that reads the current device traits, applies one change and writes them
    // back, so a case names only the fields it alters.
    auto traits = [](auto change) {
        return [change] {
            auto t = uikit::deviceTraits();
            change(t);
            uikit::setDeviceTraits(t);
        };
    };
    // Does the same for the main bundle's info dictionary: the edited copy is installed again at
    // the same bundle path.
    auto info = [](auto change) {
        return [change] {
            Value::Dictionary d = NSBundle::mainBundle()->infoDictionary().dictionary();
            change(d);
            NSBundle::setMainBundle(NSBundle::mainBundle()->bundlePath(), Value(d));
        };
    };
    // The landscape case still expects u_w 320 and u_h 568, so the size stays in portrait terms.
    // An iPad model in phone idiom sets ios_ipadc to "1", while the iPad idiom leaves it absent
    // and reports 768 x 1024. With no radio, ios_radio is absent but ios_radio_last is present as
    // "".
    const ParameterCase cases[] = {
        {"iPhone", [] {}, {}},
        {"iPad in phone mode", traits([](auto& t) { t.model = "iPad"; t.machine = "iPad4,1"; }),
         {{"ios_ipadc", "1"}, {"platform", "iPad"}, {"submodel", "iPad4,1"}}},
        {"iPad", traits([](auto& t) { t.interfaceIdiom = UIUserInterfaceIdiomPad; }),
         {{"ios_ipadc", Value()}, {"platform", "iPad"}, {"submodel", "iPad4,1"}, {"u_w", "768"}, {"u_h", "1024"}}},
        {"no book app", [] { uikit::setCanOpenScheme("itms-books", false); uikit::setCanOpenScheme("kindle", false); },
         {{"cap_bs", Value()}}},
        {"books only", [] { uikit::setCanOpenScheme("kindle", false); }, {{"cap_bs", Value(1)}}},
        {"kindle only", [] { uikit::setCanOpenScheme("itms-books", false); }, {{"cap_bs", Value(2)}}},
        {"payments off", [] { storekit::setCanMakePayments(false); }, {{"cap_noiap", "1"}}},
        {"no bundle version", info([](auto& d) { d.erase("CFBundleVersion"); }), {{"app_name", "iphone.net.quillory.AdSample"}}},
        {"no bundle identifier", info([](auto& d) { d.erase("CFBundleIdentifier"); }), {{"app_name", Value()}}},
        {"older SDK", info([](auto& d) { d["DTSDKName"] = "iphoneos9.0"; }), {{"ios_base_sdk", "9.0"}}},
        {"landscape", [] { uikit::rotateDevice(UIInterfaceOrientationLandscapeRight); },
         {{"u_so", "l"}, {"u_w", "320"}, {"u_h", "568"}}},
        {"scale 3", traits([](auto& t) { t.screenScale = 3; }), {{"u_sd", "3"}}},
        {"headphones", [] { avfoundation::setOutputs({{AVAudioSessionPortHeadphones, "Kopfhörer"}}); }, {{"u_audio", "2"}}},
        {"no radio", [] { coretelephony::setRadioAccessTechnology(Value()); }, {{"ios_radio", Value()}, {"ios_radio_last", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = platform::testing::runInChild(appOptions(), [&] {
            registerClasses();
            // Setting the languages before setUp gives every case the same list; the baseline hl
            // "en-us" is its first entry in lower case.
            NSUserDefaults::standardUserDefaults()->setObject(Value::array({Value("en-US"), Value("de")}), "AppleLanguages");
            c.setUp();
            Value p = sel::parameters(YBXDevice::currentDevice());
            Value::Dictionary want = iPhone;
            for (const auto& [k, v] : c.expected) want[k] = v;
            std::string wrong;
            // A key the parameters lack reads as nil here and so matches a Value() entry, which is
            // how nil in the table means the key must be absent.
            for (const auto& [k, v] : want)
                if (p[k] != v) wrong += k + "=" + p[k].description() + " (not " + v.description() + ") ";
            // Keys the table does not list are reported too, so the dictionary must hold exactly
            // the expected keys.
            for (const auto& [k, v] : p.dictionary())
                if (!want.count(k)) wrong += "extra " + k + " ";
            // An empty string means every key matched; otherwise the parent's EXPECT_EQ prints the
            // collected mismatches.
            return wrong;
        });
        EXPECT_EQ(out, "");
    }
}

// After rotating to landscape left, 8.0 and 9.3 report the screen as 568 x 320 while 7.1 keeps 320
// x 568, yet the standardized bounds are 320 x 568 for all three. The application frame differs by
// version: on 7.1, 20 points come off the height (0, 20, 320, 548); from 8.0 on, they come off the
// width, giving (0, 20, 300, 568).
TEST(Device, ScreenBoundsInPortraitTermsWhateverTheOS) {
    struct Case {
        const char* version;
        Rect screen, standardized;
    } cases[] = {{"8.0", Rect(0, 0, 568, 320), Rect(0, 0, 320, 568)}, {"9.3", Rect(0, 0, 568, 320), Rect(0, 0, 320, 568)},
                 {"7.1", Rect(0, 0, 320, 568), Rect(0, 0, 320, 568)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::string out = platform::testing::runInChild(appOptions(c.version), [&] {
            registerClasses();
            uikit::rotateDevice(UIInterfaceOrientationLandscapeLeft);
            YBXDevice* device = YBXDevice::currentDevice();
            Rect screen = sel::bounds(UIScreen::mainScreen());
            return text(screen) + " " + text(sel::standardizedScreenBounds(device)) + " " +
                   text(sel::standardizedApplicationFrame(device)) + format(" %d", sel::isOrientationLandscape(device));
        });
        EXPECT_EQ(out, text(c.screen) + " " + text(c.standardized) + " " +
                           text(std::string(c.version) == "7.1" ? Rect(0, 20, 320, 548) : Rect(0, 20, 300, 568)) + " 1");
    }
}

// Under 9.3 in landscape, the full-width landscape size spans the 568-point side, while the plain
// full-width size stays at the portrait width of 320.
TEST(Device, FullWidthAdSizeResolvesAcrossTheLandscapeScreen) {
    AdLibEnvironment env(appOptions("9.3"));
    uikit::rotateDevice(UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(sel::bounds(UIScreen::mainScreen()), Rect(0, 0, 568, 320));
    EXPECT_EQ(YBXAdSizeResolvedCGSize(YBXAdSizeMakeFullWidthLandscape(50)).width, 568);
    EXPECT_EQ(YBXAdSizeResolvedCGSize(YBXAdSizeMakeFullWidth(50)).width, 320);
}

// The route follows the port type only. A Bluetooth port named "Headphones" is still Other, and so
// is the built-in receiver. No outputs give None, and two outputs give Other even when one of them
// is headphones.
TEST(Device, AudioRouteComparesPortTypes) {
    using Ports = std::vector<avfoundation::Port>;
    struct Case {
        const char* name;
        Ports outputs;
        unsigned long route;
    } cases[] = {
        {"none", {}, YBXAudioRouteNone},
        {"headphones", {{AVAudioSessionPortHeadphones, "Casque"}}, YBXAudioRouteHeadphones},
        {"speaker", {{AVAudioSessionPortBuiltInSpeaker, "Haut-parleur"}}, YBXAudioRouteSpeaker},
        {"receiver", {{AVAudioSessionPortBuiltInReceiver, "Receiver"}}, YBXAudioRouteOther},
        // A localised name that reads like another port changes nothing.
        {"named like headphones", {{AVAudioSessionPortBluetoothA2DP, "Headphones"}}, YBXAudioRouteOther},
        {"two outputs", {{AVAudioSessionPortHeadphones, "H"}, {AVAudioSessionPortBuiltInSpeaker, "S"}}, YBXAudioRouteOther},
    };
    AdLibEnvironment env;
    YBXDevice* device = YBXDevice::currentDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        avfoundation::setOutputs(c.outputs);
        EXPECT_EQ(sel::audioRoute(device), c.route);
    }
}

// An empty or nil user agent leaves the last non-empty one in place. Setting the radio to nil
// clears the current value but keeps the earlier one as the last known.
TEST(Device, SettersKeepWhatTheyMust) {
    AdLibEnvironment env;
    YBXDevice* device = YBXDevice::currentDevice();
    EXPECT_EQ(sel::userAgentString(device), Value(""));
    sel::setUserAgentString_(device, Value("Mozilla/5.0 (iPhone)"));
    sel::setUserAgentString_(device, Value(""));
    sel::setUserAgentString_(device, Value());
    EXPECT_EQ(sel::userAgentString(device), Value("Mozilla/5.0 (iPhone)"));

    sel::setRadioAccessTechnology_(device, Value(CTRadioAccessTechnologyEdge));
    sel::setRadioAccessTechnology_(device, Value());
    EXPECT_TRUE(sel::radioAccessTechnology(device).isNil());
    EXPECT_EQ(sel::lastKnownRadioAccessTechnology(device), Value(CTRadioAccessTechnologyEdge));
}

// The worker's change is visible as soon as the call returns, with no run-loop turn in between,
// and it updates the last known value too. After disableRadioAccessTechnologyChecking, later
// changes no longer reach the device.
TEST(Device, RadioChangeFromAWorkerReachesTheDevice) {
    AdLibEnvironment env;
    YBXDevice* device = YBXDevice::currentDevice();
    EXPECT_EQ(sel::radioAccessTechnology(device), Value(CTRadioAccessTechnologyLTE));
    coretelephony::changeRadioAccessTechnologyFromWorker(Value(CTRadioAccessTechnologyHSDPA));
    EXPECT_EQ(sel::radioAccessTechnology(device), Value(CTRadioAccessTechnologyHSDPA));
    EXPECT_EQ(sel::lastKnownRadioAccessTechnology(device), Value(CTRadioAccessTechnologyHSDPA));

    sel::disableRadioAccessTechnologyChecking(device);
    coretelephony::changeRadioAccessTechnologyFromWorker(Value(CTRadioAccessTechnologyEdge));
    EXPECT_EQ(sel::radioAccessTechnology(device), Value(CTRadioAccessTechnologyHSDPA));
}

// Below iOS 7 the device reports no radio technology, and a worker's change is not picked up
// either.
TEST(Device, NoRadioObservationBeforeIOS7) {
    AdLibEnvironment env(appOptions("6.1"));
    YBXDevice* device = YBXDevice::currentDevice();
    EXPECT_TRUE(sel::radioAccessTechnology(device).isNil());
    coretelephony::changeRadioAccessTechnologyFromWorker(Value(CTRadioAccessTechnologyEdge));
    EXPECT_TRUE(sel::radioAccessTechnology(device).isNil());
}

// The main thread's call may overlap the worker's. runUntil then turns the main run loop, so a
// worker waiting on the main thread can finish, and both calls must receive the same instance.
TEST(Device, MadeOnceWhenAWorkerAsksFirstWhileTheMainThreadAsksToo) {
    AdLibEnvironment env;
    std::atomic<YBXDevice*> fromWorker{nullptr};
    std::thread worker([&] { fromWorker = YBXDevice::currentDevice(); });
    YBXDevice* fromMain = YBXDevice::currentDevice();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fromWorker.load() != nullptr; }, platform::testing::kRealTimeBound));
    worker.join();
    EXPECT_EQ(fromWorker.load(), fromMain);
    // Its UIKit facts are read from workers without waiting for anything but the main thread.
    std::atomic<bool> read{false};
    std::string model;
    // The reader may wait on the main thread, which is why the main run loop is turned below until
    // the reader reports back.
    std::thread reader([&] {
        model = YBXDevice::currentDevice()->deviceModel();
        read = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return read.load(); }, platform::testing::kRealTimeBound));
    reader.join();
    EXPECT_EQ(model, "iPhone");
}

}  // namespace
}  // namespace adlib
