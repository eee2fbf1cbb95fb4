/*
 * Builds the alarm editor's three screens as runtime classes: the main editor (a time picker above
 * a grouped settings table), a label screen with one text field, and a sound screen with one
 * button per sound. Each screen keeps a reference to the alarm it was given and reads and writes
 * that alarm's editing proxy. Because the main screen pushes the label or sound screen with the
 * same alarm, their changes land on the same proxy. Done copies the picker's time into the proxy,
 * applies it, and hands the alarm to the shared AlarmManager before telling the delegate and
 * dismissing. registerEditAlarmClasses must run before any of these classes is allocated by name.
 */
#include "platform/mobiletimer/edit_alarm.h"

#include "platform/foundation/format.h"
#include "platform/mobiletimer/selectors.h"
#include "platform/runtime/call_log.h"
#include "platform/uikit/button.h"
#include "platform/uikit/color.h"
#include "platform/uikit/navigation.h"
#include "platform/uikit/navigation_controller.h"
#include "platform/uikit/screen.h"

namespace platform {

namespace mobiletimer {
namespace {

constexpr const char* kClass = "EditAlarmViewController";
constexpr const char* kLabelClass = "EditAlarmLabelViewController";
constexpr const char* kSoundClass = "EditAlarmSoundViewController";
// Local selector, registered only on the sound screen below, and used as the action of every sound
// button.
inline constexpr Sel<void(id, id)> soundChosen_{"soundChosen:"};
// The settings table starts at this y and takes the rest of the screen height.
constexpr double kPickerHeight = 216;

EditAlarmViewController* screen(id self) { return as<EditAlarmViewController>(self); }

// Call-log argument for an index path, e.g. section 0, row 2 gives "0.2".
std::string rowText(id indexPath) { return format("%ld.%ld", sel::section(indexPath), sel::row(indexPath)); }

// Null when the screen has no alarm; every reader below then falls back to defaults.
Alarm* proxyOf(EditAlarmViewController* c) { return c->alarm_ ? c->alarm_->editingProxy() : nullptr; }

Ref<Object> initWithAlarm(id self, id alarm) {
    callLog::record(kClass, "initWithAlarm:", as<Alarm>(alarm) ? as<Alarm>(alarm)->summary() : "nil");
    auto* c = screen(self);
    c->alarm_ = Ref<Alarm>(as<Alarm>(alarm));
    // The title is fixed here, at init, and only reaches the navigation item in loadView.
    c->title_ = Value(c->isNewAlarm() ? "Add Alarm" : "Edit Alarm");
    return Ref<Object>(self);
}

void loadView(id self) {
    callLog::record(kClass, "loadView");
    auto* c = screen(self);
    Rect bounds = UIScreen::mainScreen()->bounds();
    auto view = UIView::make<EditAlarmView>("EditAlarmView", bounds);
    view->timePicker_ = UIView::make<UIDatePicker>("UIDatePicker", Rect(0, 0, bounds.width(), kPickerHeight));
    sel::setDatePickerMode_(view->timePicker_, UIDatePickerModeTime);
    sel::setAutoresizingMask_(view->timePicker_, UIViewAutoresizingFlexibleWidth);
    // Each value change goes to pickerChanged, which writes the hour and minute into the proxy.
    sel::addTarget_action_forControlEvents_(view->timePicker_, self, sel::handlePickerChanged, UIControlEventValueChanged);
    sel::addSubview_(view, view->timePicker_);
    Rect tableFrame(0, kPickerHeight, bounds.width(), bounds.height() - kPickerHeight);
    view->settingsTable_ = as<UITableView>(sel::initWithFrame_style_(alloc("UITableView"), tableFrame, UITableViewStyleGrouped));
    sel::setAutoresizingMask_(view->settingsTable_, UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The controller is the table's data source and delegate, so the table calls the section, row,
    // cell and selection methods below.
    sel::setDataSource_(view->settingsTable_, self);
    sel::setDelegate_(view->settingsTable_, self);
    sel::addSubview_(view, view->settingsTable_);
    // viewWillAppear, pickerChanged and the Done handler reach the picker and table through this
    // field, and skip their work while it is still null.
    c->editAlarmView_ = view;
    sel::setView_(self, view);

    Ref<Object> item = sel::navigationItem(self);
    sel::setTitle_(item, c->title_);
    sel::setRightBarButtonItem_(item, sel::initWithBarButtonSystemItem_target_action_(alloc("UIBarButtonItem"), UIBarButtonSystemItemDone,
                                                                                      self, sel::_doneButtonClicked_));
}

void viewWillAppear(id self, bool) {
    callLog::record(kClass, "viewWillAppear:");
    auto* c = screen(self);
    if (!c->editAlarmView_) return;
    // The time picker is driven through its countdown duration in seconds, e.g. 7:30 gives 7*3600
    // + 30*60 = 27000. Without a proxy, the picker keeps its current value.
    if (Alarm* p = proxyOf(c))
        sel::setCountDownDuration_(c->editAlarmView_->timePicker_, static_cast<double>(p->hour * 3600 + p->minute * 60));
    // Reloading on every appearance makes the rows show a label or sound chosen on a pushed screen
    // once it pops back.
    sel::reloadData(c->editAlarmView_->settingsTable_);
}

long long numberOfSections(id self, id) {
    callLog::record(kClass, "numberOfSectionsInTableView:");
    // Only an existing alarm gets the second section, which holds the Delete row.
    return screen(self)->isNewAlarm() ? 1 : 2;
}

long long numberOfRows(id self, id, long long section) {
    callLog::record(kClass, "tableView:numberOfRowsInSection:", format("%ld", section));
    if (section == 0) return EditAlarmViewController::kSettingsRows;
    if (section == 1) return screen(self)->isNewAlarm() ? 0 : 1;
    return 0;
}

Ref<UITableViewCell> makeCell(long long style, const char* text, Value detail) {
    auto cell = as<UITableViewCell>(sel::initWithStyle_reuseIdentifier_(alloc("UITableViewCell"), style, Value()));
    sel::setText_(cell->textLabel_, Value(text));
    if (cell->detailTextLabel_) sel::setText_(cell->detailTextLabel_, detail);
    return cell;
}

Ref<Object> cellForRow(id self, id, id indexPath) {
    callLog::record(kClass, "tableView:cellForRowAtIndexPath:", rowText(indexPath));
    Alarm* p = proxyOf(screen(self));
    long long section = sel::section(indexPath), row = sel::row(indexPath);
    if (section == 1) {
        // Every row of the second section is the Delete row.
        auto cell = makeCell(UITableViewCellStyleDefault, "Delete Alarm", Value());
        sel::setTextAlignment_(cell->textLabel_, NSTextAlignmentCenter);
        sel::setTextColor_(cell->textLabel_, UIColor::rgba(1, 0.231, 0.188, 1));
        return cell;
    }
    if (section == 0 && row == 0)
        return makeCell(UITableViewCellStyleValue1, "Repeat", Value(p && p->daySetting ? "Custom" : "Never"));
    // A title or sound that is not a string falls back to "Alarm" or "Radar", the placeholder and
    // the first listed sound.
    if (section == 0 && row == 1) return makeCell(UITableViewCellStyleValue1, "Label", p && p->title.isString() ? p->title : Value("Alarm"));
    if (section == 0 && row == 2) return makeCell(UITableViewCellStyleValue1, "Sound", p && p->sound.isString() ? p->sound : Value("Radar"));
    if (section == 0 && row == 3) {
        auto cell = makeCell(UITableViewCellStyleValue1, "Snooze", Value());
        Ref<Object> snooze = newObject("UISwitch");
        // With no proxy the switch shows on. A selection style of none keeps the row from
        // highlighting when tapped.
        sel::setOn_(snooze, !p || p->allowsSnooze);
        sel::setAccessoryView_(cell, snooze);
        sel::setSelectionStyle_(cell, UITableViewCellSelectionStyleNone);
        return cell;
    }
    // Any row past 3 gets an empty default cell.
    return makeCell(UITableViewCellStyleDefault, "", Value());
}

void pickerChanged(id self) {
    callLog::record(kClass, "handlePickerChanged");
    auto* c = screen(self);
    Alarm* p = proxyOf(c);
    if (!p || !c->editAlarmView_) return;
    // The duration is truncated to whole seconds, e.g. 27000 gives hour 27000/3600 = 7 and minute
    // 27000%3600/60 = 30.
    auto seconds = static_cast<long long>(sel::countDownDuration(c->editAlarmView_->timePicker_));
    p->hour = seconds / 3600;
    p->minute = seconds % 3600 / 60;
}

void didSelectRow(id self, id table, id indexPath) {
    callLog::record(kClass, "tableView:didSelectRowAtIndexPath:", rowText(indexPath));
    const long long row = sel::row(indexPath);
    // Only Label (row 1) and Sound (row 2) open a screen; Repeat, Snooze and Delete do nothing
    // here.
    if (sel::section(indexPath) != 0 || (row != 1 && row != 2)) return;
    Ref<Object> navigation = sel::navigationController(self);
    // With no navigation controller nothing happens, not even the deselection.
    if (!navigation) return;
    // Keeps self referenced until the push returns.
    Ref<Object> protector(self);
    sel::deselectRowAtIndexPath_animated_(table, indexPath, true);
    // The same alarm is passed on, so the pushed screen edits the very proxy this screen reads.
    Ref<Object> next = sel::initWithAlarm_(alloc(row == 1 ? kLabelClass : kSoundClass), screen(self)->alarm_);
    sel::pushViewController_animated_(navigation, next, true);
}

// --- the label screen -------------------------------------------------------------------------

EditAlarmLabelViewController* labelScreen(id self) { return as<EditAlarmLabelViewController>(self); }

Ref<Object> initLabelScreen(id self, id alarm) {
    callLog::record(kLabelClass, "initWithAlarm:", as<Alarm>(alarm) ? as<Alarm>(alarm)->summary() : "nil");
    auto* c = labelScreen(self);
    c->alarm_ = Ref<Alarm>(as<Alarm>(alarm));
    c->title_ = Value("Label");
    return Ref<Object>(self);
}

void loadLabelScreen(id self) {
    auto* c = labelScreen(self);
    Rect bounds = UIScreen::mainScreen()->bounds();
    Ref<UIView> view = UIView::make("UIView", bounds);
    sel::setBackgroundColor_(view, UIColor::white(1, 1));
    // Below the status bar and the navigation bar.
    c->textField_ = UIView::make<UITextField>("UITextField", Rect(15, 64 + 35, bounds.width() - 30, 44));
    sel::setAutoresizingMask_(c->textField_, UIViewAutoresizingFlexibleWidth);
    sel::setPlaceholder_(c->textField_, Value("Alarm"));
    Alarm* p = c->alarm_ ? c->alarm_->editingProxy() : nullptr;
    if (p && p->title.isString()) sel::setText_(c->textField_, p->title);
    sel::addSubview_(view, c->textField_);
    sel::setView_(self, view);
}

void labelScreenWillDisappear(id self, bool) {
    callLog::record(kLabelClass, "viewWillDisappear:");
    auto* c = labelScreen(self);
    // If the view was never loaded, there is no text to save.
    if (!c->textField_) return;
    sel::resignFirstResponder(c->textField_);
    if (Alarm* p = c->alarm_ ? c->alarm_->editingProxy() : nullptr) {
        Value text = sel::text(c->textField_);
        // Empty text sets the title to a null Value, so the main screen shows "Alarm" again.
        p->title = text.stringOr("").empty() ? Value() : text;
    }
}

// --- the sound screen -------------------------------------------------------------------------

EditAlarmSoundViewController* soundScreen(id self) { return as<EditAlarmSoundViewController>(self); }

void loadSoundScreen(id self) {
    Rect bounds = UIScreen::mainScreen()->bounds();
    Ref<UIView> view = UIView::make("UIView", bounds);
    sel::setBackgroundColor_(view, UIColor::white(1, 1));
    double y = 64;  // below the status bar and the navigation bar
    // Buttons are stacked 44 points apart from y = 64, in the order of sounds(). With eight names,
    // the last one starts at 64 + 7*44 = 372.
    for (const std::string& sound : EditAlarmSoundViewController::sounds()) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        sel::setFrame_(button.get(), Rect(15, y, bounds.width() - 30, 44));
        sel::setTitle_forState_(button.get(), Value(sound), UIControlStateNormal);
        sel::addTarget_action_forControlEvents_(button.get(), self, soundChosen_, UIControlEventTouchUpInside);
        sel::addSubview_(view, button.get());
        y += 44;
    }
    sel::setView_(self, view);
}

void soundChosen(id self, id button) {
    auto* c = soundScreen(self);
    if (Alarm* p = c->alarm_ ? c->alarm_->editingProxy() : nullptr) {
        // The tapped button's title becomes the sound name, and soundType is set to 1.
        p->sound = sel::currentTitle(button);
        p->soundType = 1;
    }
    // Popping back brings the main screen's viewWillAppear, which reloads the table to show the
    // new sound.
    if (Ref<Object> navigation = sel::navigationController(self)) sel::popViewControllerAnimated_(navigation, true);
}

void doneButtonClicked(id self, id) {
    callLog::record(kClass, "_doneButtonClicked:");
    auto* c = screen(self);
    // Keeps the controller referenced through the manager, delegate and dismiss calls below.
    Ref<EditAlarmViewController> protector(c);
    Ref<Alarm> alarm = c->alarm_;
    if (!alarm) return;
    if (Alarm* p = alarm->editingProxy(); p && c->editAlarmView_) {
        // The picker is read once more here, so the saved time matches the picker even if no
        // value-changed event arrived.
        auto seconds = static_cast<long long>(sel::countDownDuration(c->editAlarmView_->timePicker_));
        p->hour = seconds / 3600;
        p->minute = seconds % 3600 / 60;
    }
    // The proxy is applied before the manager sees the alarm, so the manager receives the edited
    // values.
    alarm->applyEditingProxy();
    Ref<Object> manager = sel::sharedManager(objc_getClass("AlarmManager"));
    // New alarms are added and existing ones updated, both as active.
    if (c->isNewAlarm()) sel::addAlarm_active_(manager, alarm, true);
    else sel::updateAlarm_active_(manager, alarm, true);
    // The delegate is held weakly and is told only if it is still alive and responds to
    // didEditAlarm:.
    if (Ref<Object> delegate = c->delegate_.lock(); delegate && respondsToSelector(delegate, sel::didEditAlarm_.name))
        sel::didEditAlarm_(delegate, alarm);
    sel::dismissViewControllerAnimated_completion_(self, true, Block());
}

}  // namespace

void registerEditAlarmClasses() {
    // The ivar names expose the fields to the runtime under underscored names; timePicker returns
    // the picker field.
    ClassBuilder<EditAlarmView>("EditAlarmView", "UIView")
        .ivar<&EditAlarmView::timePicker_>("_timePicker")
        .ivar<&EditAlarmView::settingsTable_>("_settingsTable")
        .method(sel::timePicker, [](id self) -> Ref<Object> { return as<EditAlarmView>(self)->timePicker_; });

    // viewDidLoad, viewDidLayoutSubviews and viewWillDisappear: on this class only record into the
    // call log.
    ClassBuilder<EditAlarmViewController>(kClass, "UIViewController")
        .ivar<&EditAlarmViewController::alarm_>("_alarm")
        .ivar<&EditAlarmViewController::editAlarmView_>("_editAlarmView")
        .method(sel::initWithAlarm_, &initWithAlarm)
        .method(sel::loadView, &loadView)
        .method(sel::viewDidLoad, [](id) { callLog::record(kClass, "viewDidLoad"); })
        .method(sel::viewWillAppear_, &viewWillAppear)
        .method(sel::viewDidLayoutSubviews, [](id) { callLog::record(kClass, "viewDidLayoutSubviews"); })
        .method(sel::viewWillDisappear_, [](id, bool) { callLog::record(kClass, "viewWillDisappear:"); })
        .method(sel::handlePickerChanged, &pickerChanged)
        .method(sel::_doneButtonClicked_, &doneButtonClicked)
        .method(sel::numberOfSectionsInTableView_, &numberOfSections)
        .method(sel::tableView_numberOfRowsInSection_, &numberOfRows)
        .method(sel::tableView_cellForRowAtIndexPath_, &cellForRow)
        .method(sel::tableView_didSelectRowAtIndexPath_, &didSelectRow)
        .method(sel::delegate, [](id self) { return screen(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { screen(self)->delegate_ = delegate; });

    ClassBuilder<EditAlarmLabelViewController>(kLabelClass, "UIViewController")
        .ivar<&EditAlarmLabelViewController::textField_>("_textField")
        .method(sel::initWithAlarm_, &initLabelScreen)
        .method(sel::loadView, &loadLabelScreen)
        .method(sel::viewDidAppear_,
                [](id self, bool) {
                    callLog::record(kLabelClass, "viewDidAppear:");
                    // The keyboard comes up as soon as the label screen has appeared.
                    sel::becomeFirstResponder(labelScreen(self)->textField_);
                })
        .method(sel::viewWillDisappear_, &labelScreenWillDisappear);

    ClassBuilder<EditAlarmSoundViewController>(kSoundClass, "UIViewController")
        .method(sel::initWithAlarm_,
                [](id self, id alarm) {
                    // Unlike the other two initializers, this one records nothing in the call log.
                    soundScreen(self)->alarm_ = Ref<Alarm>(as<Alarm>(alarm));
                    soundScreen(self)->title_ = Value("Sound");
                    return Ref<Object>(self);
                })
        .method(sel::loadView, &loadSoundScreen)
        .method(soundChosen_, &soundChosen);
}

}  // namespace mobiletimer

const std::vector<std::string>& EditAlarmSoundViewController::sounds() {
    // This order sets the buttons from top to bottom; "Radar", first here, is also the main
    // screen's fallback sound.
    static const std::vector<std::string> names = {"Radar", "Apex", "Beacon", "Bulletin", "Chimes", "Circuit", "Constellation", "Signal"};
    return names;
}

}  // namespace platform
