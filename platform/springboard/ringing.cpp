// The alarm that rings and the alarms waiting behind it.
//
// SpringBoard shows one alarm at a time. An alarm that fires while another
// alarm's alert or full-screen bulletin is up waits, in firing order, and is
// neither shown nor heard: when the one in front is snoozed or stopped, the
// next one is presented and its sound starts. No alarm is lost to another of
// the same minute, and each keeps its own snooze. A waiting alarm belongs to
// its alarm: turned off, deleted or moved, the alarm takes it along.
#include <deque>

#include "platform/foundation/run_loop.h"
#include "platform/springboard/internal.h"
#include "platform/springboard/springboard.h"

namespace platform::springboard::detail {

namespace {

std::deque<Ref<UILocalNotification>>& waiting() {
    static auto* q = new std::deque<Ref<UILocalNotification>>();
    return *q;
}

bool& presentsAtOnce() {
    static bool atOnce = false;
    return atOnce;
}

// The one whose turn it is, as it would have been when it fired.
void presentNext() {
    if (waiting().empty() || ringingIsUp()) return;
    Ref<UILocalNotification> next = waiting().front();
    waiting().pop_front();
    if (isiOS7()) ringWithAlert(clockApplication(), next);
    else ringWithBulletin(next);
}

}  // namespace

Ringing& ringing() {
    static auto* r = new Ringing();
    return *r;
}

bool ringingIsUp() {
    auto& r = ringing();
    if (!r.notification) return false;
    return alertItemIsActive(r.alertItem) || fullscreenBulletinIsUp();
}

bool waitsForItsTurn(UILocalNotification* notification) {
    if (!ringingIsUp() && waiting().empty()) return false;
    waiting().emplace_back(notification);
    return true;
}

void ringingEnded() {
    stopAlarmSound();
    if (waiting().empty()) return;
    // The next one comes up once the one that ended has gone, as after its
    // dismissal's animation: whatever its end asks for (a snooze) is done by then.
    if (presentsAtOnce()) presentNext();
    else RunLoop::main().post(&presentNext);
}

void dropWaitingAlarms(const std::function<bool(const UILocalNotification&)>& keeps) {
    std::erase_if(waiting(), [&](const Ref<UILocalNotification>& n) { return !keeps(*n); });
}

}  // namespace platform::springboard::detail

namespace platform::springboard {

void setPresentsNextAlarmAtOnce(bool atOnce) { detail::presentsAtOnce() = atOnce; }

}  // namespace platform::springboard
