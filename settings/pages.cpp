/*
 * Defines the settings pages' Objective-C controller classes at run time, each a subclass of
 * Rousa2BaseController whose init stores the name of its page description before the base init
 * runs. registerPageClasses builds them all. initPage and rootClass look their classes up by name
 * on first call and keep them in function-local statics. The root page gains more methods: an
 * image in place of its title, a website link, the support mail with its delegate callback, and
 * resetting the navigation bar's tint colours as it goes. The time-format page loads its
 * specifiers itself, once, from its own description.
 */
#include "settings/pages.h"

#include "platform/uikit/application.h"
#include "platform/frameworks/messageui.h"
#include "platform/uikit/image.h"
#include "settings/support_mail.h"

namespace rousa {

namespace {

// Each class name is paired with the page description it loads; the arrays serve as template
// arguments below, so each pair gets an init function of its own.
constexpr char kRootClass[] = "Rousa2ListController", kRootPlist[] = "Rousa2";
constexpr char kConfigurationClass[] = "Rousa2ConfigurationListController", kConfigurationPlist[] = "Rousa2Configuration";
constexpr char kTimeClass[] = "Rousa2TimeListController", kTimePlist[] = "Rousa2Time";
constexpr char kDefaultsClass[] = "Rousa2DefaultListController", kDefaultsPlist[] = "Rousa2Defaults";
constexpr char kActivatorClass[] = "Rousa2ActivatorListController", kActivatorPlist[] = "Rousa2Activator";
constexpr char kCreditsClass[] = "Rousa2CreditsListController", kCreditsPlist[] = "Rousa2Credits";

// Each page's init names its page description, then runs the base's.
template <const char* ClassName, const char* PlistName>
Ref<Object> initPage(id self) {
    // The class that defines this init, not self's class, is passed to super, so a subclass
    // instance reaches the base's init and not this one again.
    static Class* const defining = objc_getClass(ClassName);
    // The cast fails for anything that is not a Rousa2BaseController; only the base init then
    // runs.
    if (auto* page = as<Rousa2BaseController>(self)) page->plistName = Value(PlistName);
    return sel::init.super(defining, self);
}

template <const char* ClassName, const char* PlistName>
ClassBuilder<Rousa2BaseController> page() {
    // The builder is returned so that callers can chain more methods, as the root page does.
    return std::move(ClassBuilder<Rousa2BaseController>::inheritingType(ClassName, "Rousa2BaseController")
                         .method(sel::init, &initPage<ClassName, PlistName>));
}

Class* rootClass() {
    static Class* c = objc_getClass(kRootClass);
    return c;
}

Ref<Object> navigationBar(id self) { return sel::navigationBar(sel::navigationController(self)); }

// --- the root page ----------------------------------------------------------------------------

void showTitleImage(id self, Value) {
    // Replaces setTitle:, so the title passed in is ignored. With a 320-point window, a 100×30
    // image and a 44-point bar, the frame is (110, 7, 100, 30): centred in the window's width and
    // in the bar's height.
    Ref<Object> image = sel::imageWithContentsOfFile_(objc_getClass("UIImage"), Value(kTitleImagePath));
    Size size = sel::size(image);
    double windowWidth = sel::bounds(sel::keyWindow(sel::sharedApplication(objc_getClass("UIApplication")))).width();
    double barHeight = sel::frame(navigationBar(self)).height();
    Ref<Object> view = sel::initWithFrame_(alloc("UIImageView"),
                                           Rect(windowWidth * 0.5 - size.width * 0.5, (barHeight - size.height) * 0.5, size.width, size.height));
    sel::setImage_(view, image);
    sel::setTitleView_(sel::navigationItem(self), view);
}

void websiteClicked(id, id) { sel::openURL_(sel::sharedApplication(objc_getClass("UIApplication")), Value(kWebsiteAddress)); }

void rootViewWillDisappear(id self, bool animated) {
    // The bar belongs to the navigation controller and outlives this page, so its colours are set
    // back to nil once the base has run.
    sel::viewWillDisappear_.super(rootClass(), self, animated);
    Ref<Object> bar = navigationBar(self);
    sel::setTintColor_(bar, nullptr);
    sel::setBarTintColor_(bar, nullptr);
}

// --- the time formats ---------------------------------------------------------------------------

Value timeFormatSpecifiers(id self) {
    auto* page = as<Rousa2BaseController>(self);
    // An empty list counts as not loaded, so a description without specifiers is loaded again on
    // every call.
    if (page->specifiers_.count() == 0) page->specifiers_ = sel::loadSpecifiersFromPlistName_target_(self, Value("WKSTimeFormat"), self);
    return page->specifiers_;
}

}  // namespace

void registerPageClasses() {
    page<kRootClass, kRootPlist>()
        .method(sel::setTitle_, &showTitleImage)
        .method(sel::websiteClicked_, &websiteClicked)
        .method(sel::supportClicked_, &supportClicked)
        .method(sel::mailComposeController_didFinishWithResult_error_, &mailComposeControllerDidFinish)
        .method(sel::viewWillDisappear_, &rootViewWillDisappear);
    page<kConfigurationClass, kConfigurationPlist>();
    page<kTimeClass, kTimePlist>();
    page<kDefaultsClass, kDefaultsPlist>();
    page<kActivatorClass, kActivatorPlist>();
    page<kCreditsClass, kCreditsPlist>();
    // Unlike the pages above, this class gets no init that sets a plistName; its specifiers method
    // loads the description directly.
    ClassBuilder<Rousa2BaseController>::inheritingType("WKSTimeFormatListController", "Rousa2BaseController")
        .method(sel::specifiers, &timeFormatSpecifiers);
}

}  // namespace rousa
