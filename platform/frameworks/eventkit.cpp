/*
 * Registers the EventKit classes and keeps the queue of access requests.
 * requestAccessToEntityType:completion: queues its completion under requestsMutex. Either a test's
 * call to answerAccessRequests or, when setAccessPromptShown is on, the alert's delegate drains
 * that queue and runs each completion on a global queue. EKEvent is a plain holder of values whose
 * store reference is weak. EKEventEditViewController builds its view in loadEditor, and its Cancel
 * and Done buttons end the sheet through finish, which passes the action to the weakly held
 * delegate.
 */
#include "platform/frameworks/eventkit.h"

#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/button.h"
#include "platform/uikit/color.h"
#include "platform/uikit/label.h"
#include "platform/uikit/screen.h"

namespace platform::eventkit {

namespace {

std::mutex requestsMutex;
// The queue lives in a function-local static; every caller locks requestsMutex around each access.
std::vector<EKEventStoreRequestAccessCompletionHandler>& requests() {
    static std::vector<EKEventStoreRequestAccessCompletionHandler> waiting;
    return waiting;
}

EKEvent* eventOf(id self) { return as<EKEvent>(self); }
EKEventEditViewController* sheetOf(id self) { return as<EKEventEditViewController>(self); }

inline constexpr Sel<void(id, id)> cancelTapped_{"cancelTapped:"};
inline constexpr Sel<void(id, id)> doneTapped_{"doneTapped:"};

// The editor a user sees: the event's title, Cancel and Done, each ending
// the sheet through its delegate as the system's does.
void loadEditor(id self) {
    const Rect bounds = UIScreen::mainScreen()->bounds();
    Ref<UIView> view = UIView::make("UIView", bounds);
    sel::setBackgroundColor_(view, UIColor::white(1, 1));
    // Cancel sits at the left edge and Done at the right. After the first button, x jumps to the
    // width minus 88, so a 320-point screen puts Done at x 232, leaving 8 points after its
    // 80-point width.
    const std::pair<const char*, Sel<void(id, id)>> buttons[] = {{"Cancel", cancelTapped_}, {"Done", doneTapped_}};
    double x = 8;
    for (const auto& [title, action] : buttons) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        sel::setFrame_(button.get(), Rect(x, 20, 80, 44));
        sel::setTitle_forState_(button.get(), Value(title), UIControlStateNormal);
        sel::addTarget_action_forControlEvents_(button.get(), self, action, UIControlEventTouchUpInside);
        sel::addSubview_(view, button.get());
        x = bounds.width() - 88;
    }
    // The title label is added only for a non-empty string title, placed at y 72, below the
    // 44-point buttons.
    Ref<Object> event = sheetOf(self)->event_;
    const Value title = event ? sel::title(event.get()) : Value();
    if (title.isString() && !title.string().empty()) {
        auto label = UIView::make<UILabel>("UILabel", Rect(16, 72, bounds.width() - 32, 44));
        sel::setText_(label.get(), title);
        sel::addSubview_(view, label.get());
    }
    sel::setView_(self, view);
}

bool promptShown = false;
// Set by the first alert answer and never cleared, so later requests made with the prompt on are
// answered at once with the same value.
std::optional<bool> userAnswer;  // asked once, as the system does

// The question an app's first use of the calendar asks; its buttons answer it.
void askForAccess() {
    // The alerts hold their delegate weakly: one lives for every question.
    static Ref<Object>& answer = *new Ref<Object>(newObject("EKAccessPromptDelegate"));
    // The app's display name goes into the alert's title, with "App" used in its place when the
    // key gives no string.
    const Value app = NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleDisplayName");
    Ref<Object> alert = sel::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
        alloc("UIAlertView"), Value("\u201c" + app.stringOr("App") + "\u201d Would Like to Access Your Calendar"), Value(), answer.get(),
        Value("Don\u2019t Allow"), Value::array({Value("OK")}));
    sel::show(alert.get());
}

}  // namespace

void setAccessPromptShown(bool shown) { promptShown = shown; }

std::size_t pendingAccessRequests() {
    std::lock_guard lock(requestsMutex);
    return requests().size();
}

void answerAccessRequests(bool granted) {
    // Swapping empties the queue in one locked step; requests that arrive afterwards stay queued
    // for the next answer.
    std::vector<EKEventStoreRequestAccessCompletionHandler> answered;
    {
        std::lock_guard lock(requestsMutex);
        answered.swap(requests());
    }
    // Each completion runs asynchronously on the default-priority global queue with a nil error.
    for (auto& completion : answered)
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
                       [completion = std::move(completion), granted] { completion(granted, nullptr); });
}

void finish(EKEventEditViewController* sheet, long long action) {
    if (!sheet) return;
    // Keeps the sheet alive while its delegate runs, even if the delegate drops its last reference
    // to it.
    Ref<EKEventEditViewController> protector(sheet);
    // The weak delegate may already be gone; in that case, or when it lacks the method, the action
    // goes unheard.
    Ref<Object> delegate = sheet->editViewDelegate_.lock();
    if (delegate && respondsToSelector(delegate, sel::eventEditViewController_didCompleteWithAction_.name))
        sel::eventEditViewController_didCompleteWithAction_(delegate, sheet, action);
}

void registerClasses() {
    ClassBuilder<EKEventStore>("EKEventStore", "NSObject")
        .method(sel::requestAccessToEntityType_completion_, [](id, long long, EKEventStoreRequestAccessCompletionHandler completion) {
            // Without a completion there is nothing to answer, so nothing is queued.
            if (!completion) return;
            {
                std::lock_guard lock(requestsMutex);
                requests().push_back(std::move(completion));
            }
            // With the prompt off, the request simply waits for answerAccessRequests.
            if (!promptShown) return;
            // A remembered answer is applied at once to everything queued; otherwise the alert is
            // posted to the main run loop instead of being shown inside this call.
            if (userAnswer) answerAccessRequests(*userAnswer);
            else RunLoop::main().post(&askForAccess);
        });
    ClassBuilder<NSObject>("EKAccessPromptDelegate", "NSObject")
        .method(sel::alertView_clickedButtonAtIndex_, [](id, id, long long index) {
            // Index 1, OK, grants access; index 0, Don't Allow, refuses it.
            userAnswer = index == 1;
            answerAccessRequests(*userAnswer);
        });
    ClassBuilder<EKEvent>("EKEvent", "NSObject")
        .classMethod(sel::eventWithEventStore_,
                     [](id, id store) {
                         Ref<Object> event = newObject("EKEvent");
                         // The event holds its store weakly, so eventStore returns nil once the
                         // store is gone.
                         eventOf(event.get())->eventStore_ = WeakRef<Object>(store);
                         return event;
                     })
        .method(sel::title, [](id self) { return eventOf(self)->title_; })
        .method(sel::setTitle_, [](id self, Value title) { eventOf(self)->title_ = title; })
        .method(sel::notes, [](id self) { return eventOf(self)->notes_; })
        .method(sel::setNotes_, [](id self, Value notes) { eventOf(self)->notes_ = notes; })
        .method(sel::eventLocation, [](id self) { return eventOf(self)->location_; })
        .method(sel::setEventLocation_, [](id self, Value location) { eventOf(self)->location_ = location; })
        .method(sel::startDate, [](id self) { return eventOf(self)->startDate_; })
        .method(sel::setStartDate_, [](id self, Value date) { eventOf(self)->startDate_ = date; })
        .method(sel::endDate, [](id self) { return eventOf(self)->endDate_; })
        .method(sel::setEndDate_, [](id self, Value date) { eventOf(self)->endDate_ = date; })
        .method(sel::eventStore, [](id self) { return eventOf(self)->eventStore_.lock(); });
    ClassBuilder<EKEventEditViewController>("EKEventEditViewController", "UIViewController")
        .method(sel::eventStore, [](id self) { return sheetOf(self)->eventStore_; })
        .method(sel::setEventStore_, [](id self, id store) { sheetOf(self)->eventStore_ = Ref<Object>(store); })
        .method(sel::event, [](id self) { return sheetOf(self)->event_; })
        .method(sel::setEvent_, [](id self, id event) { sheetOf(self)->event_ = Ref<Object>(event); })
        .method(sel::editViewDelegate, [](id self) { return sheetOf(self)->editViewDelegate_.lock(); })
        .method(sel::setEditViewDelegate_, [](id self, id delegate) { sheetOf(self)->editViewDelegate_ = WeakRef<Object>(delegate); })
        .method(sel::loadView, &loadEditor)
        .method(cancelTapped_, [](id self, id) { finish(sheetOf(self), EKEventEditViewActionCanceled); })
        .method(doneTapped_, [](id self, id) { finish(sheetOf(self), EKEventEditViewActionSaved); });
}

}  // namespace platform::eventkit
