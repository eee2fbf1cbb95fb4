// SBAlertItem and its alarm subclasses (SBSystemLocalNotificationAlert on
// iOS 7, SBBulletinModalAlert on iOS 8 and later), and SBAlertItemsController,
// which shows an active item as a window with its title, message and buttons.
#include <algorithm>

#include "platform/runtime/call_log.h"
#include "platform/springboard/internal.h"
#include "platform/springboard/selectors.h"
#include "platform/uikit/button.h"
#include "platform/uikit/label.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/window.h"

namespace platform {

// Holds the data behind one alert: the texts that show displays, the notification and application
// a snooze is sent to, and the active flag. activateAlertItem: and end switch that flag, and every
// click handler checks it before deactivating.
class SBAlertItem : public NSObject {
public:
    Value title;
    Value message;
    Ref<UILocalNotification> notification;
    Ref<Object> application;
    Ref<Object> bulletin;
    // Decides whether show adds a Snooze button and whether a click on index 0 snoozes.
    bool snoozable = false;
    // True from activateAlertItem: until end. Because it is checked first, a second activation or
    // deactivation of the same item changes nothing.
    bool active = false;
    // Set by show; end clears it and hides the window.
    Ref<UIWindow> window;
};

class SBAlertItemsController : public NSObject {
public:
    std::vector<Ref<SBAlertItem>> items;  // active items, the visible one last
};

namespace springboard::detail {

namespace {

// The button tags are the index that alertView:clickedButtonAtIndex: receives: Snooze is 0 and OK
// is 1, whether or not Snooze is shown.
constexpr long long kSnoozeButton = 0;
constexpr long long kStopButton = 1;

SBAlertItem* item(id self) { return as<SBAlertItem>(self); }

// Gives "nil" for a null object, so the call log still gets a class name.
std::string className(id obj) { return obj ? obj->isa()->name() : "nil"; }

// The item's texts wrap onto as many lines as they need.
Ref<UILabel> makeLabel(Rect frame, const Value& text, long long tag) {
    auto label = makeCenteredLabel(frame, text, tag);
    if (label) sel::setNumberOfLines_(label, 0);
    return label;
}

// The item's window: a sheet in the middle of the screen with the title (tag 1),
// the message (tag 2) and the buttons (tagged with their index).
void show(SBAlertItem* a) {
    // The window covers the whole screen and the 270 by 150 sheet is centred in it; on a 320 by
    // 568 screen the sheet's origin is (25, 209).
    Rect screen = UIScreen::mainScreen()->bounds();
    auto window = UIView::make<UIWindow>("UIWindow", screen);
    if (!window) return;
    sel::setWindowLevel_(window, kAlertItemWindowLevel);
    Class* sheetClass = nullptr;
    // An item that answers alertSheetClass picks the sheet's class. Otherwise, or when the answer
    // is not a class, SBAlertView is used.
    if (respondsToSelector(a, sel::alertSheetClass.name)) sheetClass = dynamic_cast<Class*>(sel::alertSheetClass(a).get());
    if (!sheetClass) sheetClass = objc_getClass("SBAlertView");
    const double w = 270, h = 150;
    Ref<Object> sheet = sel::initWithFrame_(alloc(sheetClass), Rect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h));
    // If the chosen class yields no object, a plain UIView of the same frame is used.
    if (!sheet) sheet = UIView::make("UIView", Rect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h));
    sel::addSubview_(sheet, makeLabel(Rect(10, 10, w - 20, 24), a->title, 1));
    sel::addSubview_(sheet, makeLabel(Rect(10, 40, w - 20, 56), a->message, 2));
    std::vector<std::pair<long long, const char*>> buttons;
    if (a->snoozable) buttons.emplace_back(kSnoozeButton, "Snooze");
    buttons.emplace_back(kStopButton, "OK");
    // The buttons share the width evenly. Two buttons are 135 wide each, with Snooze on the left;
    // a lone OK takes all 270.
    double bw = w / static_cast<double>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        sel::setFrame_(b, Rect(bw * static_cast<double>(i), h - 44, bw, 44));
        sel::setTitle_forState_(b, Value(buttons[i].second), UIControlStateNormal);
        sel::setTag_(b, buttons[i].first);
        // A tap reaches the item's _handleButtonTap_, which turns the button's tag into the
        // clicked index.
        sel::addTarget_action_forControlEvents_(b, a, sel::_handleButtonTap_, UIControlEventTouchUpInside);
        sel::addSubview_(sheet, b);
    }
    sel::addSubview_(window, sheet);
    sel::setHidden_(window, false);
    // The item holds the window, which keeps it alive while shown and lets end find it to hide.
    a->window = window;
}

// Every deactivation from a click goes through this shared controller.
Ref<Object> controller() { return shared("SBAlertItemsController"); }

// What each of the three deactivations does on its own.
void end(id controllerObject, id itemObject) {
    auto* c = as<SBAlertItemsController>(controllerObject);
    Ref<SBAlertItem> a(item(itemObject));
    // An inactive item or a null object is ignored, so a second call for the same item changes
    // nothing.
    if (!c || !a || !a->active) return;
    a->active = false;
    // Removes the item wherever it is in the list, not only when it is the visible last one.
    std::erase_if(c->items, [&](const Ref<SBAlertItem>& x) { return x == a; });
    if (Ref<UIWindow> w = a->window) {
        a->window = nullptr;
        sel::setHidden_(w, true);
    }
    // Ending the alarm's alert ends its sound; the next alarm's turn comes.
    if (ringing().alertItem.get() == a.get()) ringingEnded();
}

Ref<SBAlertItem> makeItem(std::string_view cls) { return as<SBAlertItem>(newObject(cls)); }

}  // namespace

Ref<Object> makeSystemLocalNotificationAlert(id application, UILocalNotification* notification) {
    auto a = makeItem("SBSystemLocalNotificationAlert");
    if (!a) return nullptr;
    a->title = Value("Clock");
    // The title is always "Clock"; the message and the snooze permission come from the
    // notification.
    a->message = notification->alertBody_;
    a->notification = notification;
    a->application = application;
    a->snoozable = notification->allowSnooze_;
    return a;
}

Ref<Object> makeBulletinModalAlert(id bulletin) {
    auto a = makeItem("SBBulletinModalAlert");
    if (!a) return nullptr;
    // Title, message, notification and snooze permission are read from the bulletin, while the
    // application is the Clock application.
    a->title = sel::title(bulletin);
    a->message = sel::message(bulletin);
    a->notification = bulletinNotification(bulletin);
    a->application = clockApplication();
    a->bulletin = bulletin;
    a->snoozable = bulletinAllowsSnooze(bulletin);
    return a;
}

bool alertItemIsActive(id obj) {
    auto* a = item(obj);
    return a && a->active;
}

void registerAlertItems() {
    // The version decides which alarm alert class is registered, so a given run has only one of
    // the two.
    Version v = version();
    ClassBuilder<SBAlertItem>("SBAlertItem", "NSObject")
        .method(sel::willActivate, [](id self) { callLog::record("SBAlertItem", "willActivate", className(self)); })
        .method(sel::localNotification, [](id self) -> Ref<Object> { return item(self)->notification; })
        .getter<&SBAlertItem::application>(sel::application)
        .getter<&SBAlertItem::message>(sel::bodyText)
        .method(sel::alertView_clickedButtonAtIndex_,
                [](id self, id, long long index) {
                    callLog::record("SBAlertItem", "alertView:clickedButtonAtIndex:", std::to_string(index));
                    // A plain item only deactivates; the subclasses below also snooze.
                    if (item(self)->active) sel::deactivateAlertItem_(controller(), self);
                })
        .method(sel::_handleButtonTap_, [](id self, id sender) {
            // Keeps the item alive while the click is handled, because deactivating it removes the
            // controller's reference to it.
            Ref<Object> protector(self);
            sel::alertView_clickedButtonAtIndex_(self, self, sel::tag(sender));
        });
    // The sheet class used when an item names none.
    ClassBuilder<UIView>::inheritingType("SBAlertView", "UIView");

    if (v == Version::iOS7) {
        ClassBuilder<SBAlertItem>::inheritingType("SBSystemLocalNotificationAlert", "SBAlertItem")
            .getter<&SBAlertItem::snoozable>(sel::isSnoozable)
            .method(sel::alertSheetClass,
                    [](id) -> Ref<Object> {
                        callLog::record("SBSystemLocalNotificationAlert", "alertSheetClass");
                        return Ref<Object>(objc_getClass("SBAlertView"));
                    })
            .method(sel::dismiss_,
                    [](id self, int flag) {
                        callLog::record("SBSystemLocalNotificationAlert", "dismiss:", std::to_string(flag));
                        // On iOS 7 a click deactivates through dismiss:, which passes the clicked
                        // index as its flag.
                        sel::deactivateAlertItem_(controller(), self);
                    })
            .method(sel::alertView_clickedButtonAtIndex_, [](id self, id, long long index) {
                callLog::record("SBSystemLocalNotificationAlert", "alertView:clickedButtonAtIndex:", std::to_string(index));
                Ref<Object> protector(self);
                auto* a = item(self);
                // The snooze check below reads the item after dismissal; protector keeps the item
                // alive for it.
                if (a->active) sel::dismiss_(self, static_cast<int>(index));
                // Snooze also when the alert has already gone.
                if (index == kSnoozeButton && a->snoozable) sel::systemLocalNotificationAlertShouldSnooze_(a->application, self);
            });
    } else {
        ClassBuilder<SBAlertItem>::inheritingType("SBBulletinModalAlert", "SBAlertItem")
            .getter<&SBAlertItem::bulletin>(sel::bulletin)
            .method(sel::alertView_clickedButtonAtIndex_, [](id self, id, long long index) {
                callLog::record("SBBulletinModalAlert", "alertView:clickedButtonAtIndex:", std::to_string(index));
                Ref<Object> protector(self);
                auto* a = item(self);
                // On iOS 8 and later a click deactivates directly, then snoozes through the
                // application with the notification rather than the alert.
                if (a->active) sel::deactivateAlertItem_(controller(), self);
                // Snooze also when the alert has already gone.
                if (index == kSnoozeButton && a->snoozable)
                    sel::snoozeNotificationForLocalNotification_(a->application, a->notification);
            });
    }

    ClassBuilder<SBAlertItemsController>("SBAlertItemsController", "NSObject")
        .classMethod(sel::sharedInstance, &sharedInstanceOf)
        .method(sel::visibleAlertItem,
                [](id self) -> Ref<Object> {
                    auto& items = as<SBAlertItemsController>(self)->items;
                    // The last item is the visible one; with no active items this returns nil.
                    return items.empty() ? nullptr : Ref<Object>(items.back());
                })
        .method(sel::activateAlertItem_,
                [](id self, id itemObject) {
                    callLog::record("SBAlertItemsController", "activateAlertItem:", className(itemObject));
                    Ref<SBAlertItem> a(item(itemObject));
                    // A null or already-active item is ignored, so activating twice neither lists
                    // the item twice nor opens a second window.
                    if (!a || a->active) return;
                    a->active = true;
                    as<SBAlertItemsController>(self)->items.push_back(a);
                    // willActivate runs after the item is marked active and listed and may
                    // deactivate it, so the window is shown only if the item is still active
                    // afterwards.
                    sel::willActivate(a);
                    if (a->active) show(a);
                })
        .method(sel::deactivateAlertItem_,
                [](id self, id itemObject) {
                    callLog::record("SBAlertItemsController", "deactivateAlertItem:", className(itemObject));
                    // All three deactivation forms share end; reason and animated only reach the
                    // call log.
                    end(self, itemObject);
                })
        .method(sel::deactivateAlertItem_reason_,
                [](id self, id itemObject, int reason) {
                    callLog::record("SBAlertItemsController", "deactivateAlertItem:reason:",
                                    className(itemObject) + " " + std::to_string(reason));
                    end(self, itemObject);
                })
        .method(sel::deactivateAlertItem_reason_animated_, [](id self, id itemObject, int reason, bool animated) {
            callLog::record("SBAlertItemsController", "deactivateAlertItem:reason:animated:",
                            className(itemObject) + " " + std::to_string(reason) + (animated ? " YES" : " NO"));
            end(self, itemObject);
        });
}

}  // namespace springboard::detail

namespace springboard {

void showSystemAlert(const std::string& title) {
    // A plain SBAlertItem has no notification or application and cannot snooze, so it shows the
    // title over an empty message with a single OK button, and a tap only deactivates it.
    auto alert = as<SBAlertItem>(sel::init(alloc("SBAlertItem")));
    if (!alert) return;
    alert->title = Value(title);
    // Goes through the shared controller like any other item, so the alert is listed and becomes
    // the visible one.
    sel::activateAlertItem_(detail::shared("SBAlertItemsController"), alert);
}

}  // namespace springboard

}  // namespace platform
