/*
 * Tests the support-mail action of the settings root page. The fixture swaps the process runner
 * for a lambda that records each command line, timeout and size limit, and returns a set outcome
 * carrying the listing text. Pressing the support row starts the listing off the main thread.
 * waitForMail turns the main run loop until the mail composer is presented, or until the page is
 * off screen, the runner has finished and no temporary listing file is left. The blocked flag and
 * release let a test hold the runner mid-call, so it can inspect files and page state while the
 * listing is still pending.
 */
#include "settings/support_mail.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "platform/foundation/file_system.h"
#include "platform/frameworks/messageui.h"
#include "platform/frameworks/process_runner.h"
#include "settings_fixture.h"

namespace rousa {
namespace {

using testing::SettingsTest;
using Outcome = processRunner::Outcome;

// The runner hands this back as its output, and the tests compare the dpkgl.txt attachment with it
// byte for byte.
constexpr const char* kListing = "ii  dpkg  1.21.22  amd64  Debian package management system\n";

// Copies the attachment's bytes into a string so they compare directly with literals and file
// contents.
std::string text(const Data& d) { return std::string(d.begin(), d.end()); }

class SupportMail : public SettingsTest {
protected:
    SupportMail() {
        // Installed before openRoot, so any listing the page starts goes through this lambda. The
        // lambda may run on the list's own thread, which is why calls is only touched under the
        // mutex.
        processRunner::setRunner([this](const std::vector<std::string>& argv, double timeout, std::size_t limit) {
            {
                std::lock_guard guard(mutex);
                calls.push_back({argv, timeout, limit});
            }
            // While blocked, the call waits on released until release clears the flag. The
            // predicate also covers spurious wakeups. If release already ran, blocked is false and
            // the wait is skipped.
            if (blocked) {
                std::unique_lock lock(mutex);
                released.wait(lock, [this] { return !blocked; });
            }
            // Counted before returning, so finished > 0 means the runner's part is over, not that
            // the page has handled the result yet.
            ++finished;
            // The outcome set by the test is copied and given the current output, so every
            // per-case outcome carries the same listing text.
            Outcome o = outcome;
            o.output = output;
            return o;
        });
        root = openRoot();
    }
    // Frees a held runner first so the list's thread can end, then restores the default runner and
    // mail availability for the next test.
    ~SupportMail() override {
        release();
        processRunner::setRunner({});
        messageui::setCanSendMail(true);
    }

    // The flag is cleared under the mutex before notifying, so a waiter cannot check it between
    // the change and the wakeup and then sleep forever.
    void release() {
        {
            std::lock_guard guard(mutex);
            blocked = false;
        }
        released.notify_all();
    }
    // The support row of the root page.
    void pressSupport() { select(root, 1, 0); }
    // Waits (in real time, for the list's thread) until the mail is shown; a
    // page that left the screen gets none, once its list is done and gone.
    MFMailComposeViewController* waitForMail() {
        // A page that went away is only done once the runner has returned and its temporary file
        // is gone. Ending on the visibility check alone could stop the wait before that cleanup
        // ran.
        RunLoop::main().runUntil(
            [this] { return root->presented_ || (!root->shouldBeVisible() && finished > 0 && privateFiles().empty()); },
            platform::testing::kRealTimeBound);
        // Null when the wait ended without a presentation or ran into the real-time bound.
        return as<MFMailComposeViewController>(root->presented_.get());
    }
    bool ran() {
        std::lock_guard guard(mutex);
        return !calls.empty();
    }
    // The files in the device's /tmp other than planted ones.
    std::vector<std::string> privateFiles() {
        std::vector<std::string> out;
        for (const auto& f : fs::listDirectory("/tmp"))
            if (f.rfind("dpkgl.", 0) == 0 && f != "dpkgl.log") out.push_back(f);
        return out;
    }
    // Every file under the device root, by its host path.
    std::set<std::string> deviceFiles() {
        std::set<std::string> out;
        // Walks the host folder that backs the device root. Directories are left out, so only
        // files that appear or vanish change the set.
        for (const auto& e : std::filesystem::recursive_directory_iterator(env.hostPath("/")))
            if (!e.is_directory()) out.insert(e.path().string());
        return out;
    }
    static const MFMailComposeViewController::Attachment* attachment(MFMailComposeViewController* mail, const std::string& name) {
        for (const auto& a : mail->attachments_)
            if (a.fileName == name) return &a;
        return nullptr;
    }
    static void writePrefs() {
        // An ASSERT inside this void helper only returns from the helper on failure; the calling
        // test carries on.
        ASSERT_TRUE(plist::writeFile(kRousaPrefsPath, Value{{"sleepaction", Value(2)}, {"Alarms", Value::array({})}}));
    }

    struct Call {
        std::vector<std::string> argv;
        double timeout;
        std::size_t limit;
    };
    std::mutex mutex;
    std::condition_variable released;
    std::vector<Call> calls;
    std::atomic<bool> blocked{false};
    std::atomic<int> finished{0};  // lists the runner has written
    std::string output = kListing;
    // Going by the failing cases below, this is a run that started, did not time out, stayed under
    // the size limit and exited with 0.
    Outcome outcome{true, false, false, 0, ""};
    Ref<PSListController> root;
};

// Attachments come in a fixed order: preferences first, then the listing. Finishing the composer
// must dismiss it from the root page, which is its delegate.
TEST_F(SupportMail, AttachesThePreferencesAndThePackageListAndDismissesWhenDone) {
    writePrefs();
    pressSupport();
    EXPECT_FALSE(root->presented_);  // the list is made off the main thread first
    MFMailComposeViewController* mail = waitForMail();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->toRecipients_, Value::array({Value(kSupportAddress)}));
    EXPECT_EQ(mail->subject_, Value("Rousa 2"));
    EXPECT_EQ(mail->mailComposeDelegate_.lock().get(), root.get());
    ASSERT_EQ(mail->attachments_.size(), 2u);
    EXPECT_EQ(mail->attachments_[0].fileName, "Prefs.plist");
    EXPECT_EQ(mail->attachments_[0].mimeType, "application/xml");
    EXPECT_EQ(text(mail->attachments_[0].data), fs::readFile(kRousaPrefsPath).value());
    EXPECT_EQ(mail->attachments_[1].fileName, "dpkgl.txt");
    EXPECT_EQ(mail->attachments_[1].mimeType, "text/plain");
    EXPECT_EQ(text(mail->attachments_[1].data), kListing);
    // The host's package list, within ten seconds and its size limit.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].argv, (std::vector<std::string>{"/usr/bin/dpkg", "-l"}));
    EXPECT_EQ(calls[0].timeout, kPackageListTimeLimit);
    EXPECT_EQ(calls[0].limit, kPackageListSizeLimit);

    messageui::finish(mail, MFMailComposeResultSent);
    EXPECT_FALSE(root->presented_);
}

TEST_F(SupportMail, WithoutAMailAccountNothingRuns) {
    // With mail unavailable, pressing support must not even start the listing: no runner call and
    // no leftover file.
    messageui::setCanSendMail(false);
    pressSupport();
    // One second of run-loop time, so any work the press queued would have had its turn.
    RunLoop::main().advance(1.0);
    EXPECT_FALSE(root->presented_);
    EXPECT_FALSE(ran());
    EXPECT_TRUE(privateFiles().empty());
}

// No preferences file is written, so only the listing is attached.
TEST_F(SupportMail, AFreshInstallWithoutAPreferenceFileSendsThePackageListOnly) {
    pressSupport();
    MFMailComposeViewController* mail = waitForMail();
    ASSERT_NE(mail, nullptr);
    ASSERT_EQ(mail->attachments_.size(), 1u);
    EXPECT_EQ(mail->attachments_[0].fileName, "dpkgl.txt");
}

// Each failing outcome leaves the listing out, but the mail still comes up with the preferences
// alone and no temporary file left behind.
TEST_F(SupportMail, APackageListThatFailsOrTakesTooLongIsLeftOut) {
    struct Case {
        const char* name;
        Outcome outcome;
    } const cases[] = {{"failed", {true, false, false, 1, ""}},
                       {"not started", {false, false, false, -1, ""}},
                       {"timed out", {true, true, false, -1, ""}},
                       {"too large", {true, false, true, -1, ""}}};
    writePrefs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case presses again on the same page, so the previous mail has to be gone first; the
        // assert at the end of the loop checks that.
        outcome = c.outcome;
        pressSupport();
        MFMailComposeViewController* mail = waitForMail();
        ASSERT_NE(mail, nullptr);
        ASSERT_EQ(mail->attachments_.size(), 1u);
        EXPECT_EQ(mail->attachments_[0].fileName, "Prefs.plist");
        EXPECT_TRUE(privateFiles().empty());
        messageui::finish(mail, MFMailComposeResultCancelled);
        ASSERT_FALSE(root->presented_);
    }
}

TEST_F(SupportMail, AListReadyAfterThePageLeftTheScreenShowsNothing) {
    // Holding the runner until after the page is popped makes the listing finish with the page off
    // screen, so waitForMail ends on its second condition.
    blocked = true;
    pressSupport();
    // The Settings app keeps running meanwhile; the user leaves the page.
    sel::popViewControllerAnimated_(preferences::rootNavigationController(), true);
    RunLoop::main().advance(1.0);
    release();
    EXPECT_EQ(waitForMail(), nullptr);
    EXPECT_TRUE(ran());
    EXPECT_TRUE(privateFiles().empty());
    // Nothing is presented on whichever controller is now on top either.
    EXPECT_FALSE(sel::presentedViewController(top()));
}

TEST_F(SupportMail, NothingOfTheListIsEverInAFile) {
    writePrefs();
    // The device's file set is taken before the press and compared both while the runner is held
    // and after the mail is up. The listing must never be written into the device tree at all.
    std::set<std::string> before = deviceFiles();
    blocked = true;
    pressSupport();
    // Waits until the runner has been entered, so the first comparison falls inside the listing's
    // run.
    ASSERT_TRUE(RunLoop::main().runUntil([this] { return ran(); }, platform::testing::kRealTimeBound));
    // The Settings app may end while the list is made: nothing of it is left then.
    EXPECT_EQ(deviceFiles(), before);
    release();
    MFMailComposeViewController* mail = waitForMail();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(text(attachment(mail, "dpkgl.txt")->data), kListing);
    EXPECT_EQ(deviceFiles(), before);
}

TEST_F(SupportMail, TheListsFileIsGoneOnceReadBeforeTheMailComesUp) {
    pressSupport();
    // The main thread does not turn: the Settings app could end here, with the
    // page up and the mail not yet made. The file must already be gone.
    auto bound = std::chrono::steady_clock::now() + std::chrono::duration<double>(platform::testing::kRealTimeBound);
    while ((finished == 0 || !privateFiles().empty()) && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Exactly one run of the listing.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(privateFiles().empty());
    MFMailComposeViewController* mail = waitForMail();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(text(attachment(mail, "dpkgl.txt")->data), kListing);
}

TEST_F(SupportMail, APlantedFileInTmpIsLeftAlone) {
    // A symlink named dpkgl.log in the device's /tmp points at a file under /var/mobile. The run
    // must leave the link in place and its target's content unchanged.
    std::filesystem::path victim = env.hostPath("/var/mobile/victim.txt");
    std::ofstream(victim) << "precious";
    std::filesystem::path planted = env.hostPath("/tmp/dpkgl.log");
    std::filesystem::create_symlink(victim, planted);
    pressSupport();
    MFMailComposeViewController* mail = waitForMail();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(text(attachment(mail, "dpkgl.txt")->data), kListing);
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    EXPECT_EQ(fs::readFile("/var/mobile/victim.txt").value(), "precious");
}

TEST_F(SupportMail, TheRealRunnerListsTheHostsPackages) {
    // Uses the default runner against the host's real dpkg, and is skipped where that binary is
    // absent. Only the listing's header marker is checked, since the real package set varies.
    if (!std::filesystem::exists("/usr/bin/dpkg")) GTEST_SKIP() << "no dpkg on this machine";
    processRunner::setRunner({});
    pressSupport();
    RunLoop::main().runUntil([this] { return static_cast<bool>(root->presented_); }, platform::testing::kRealTimeBound);
    auto* mail = as<MFMailComposeViewController>(root->presented_.get());
    ASSERT_NE(mail, nullptr);
    const auto* list = attachment(mail, "dpkgl.txt");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(text(list->data).find("Desired="), std::string::npos);
}

}  // namespace
}  // namespace rousa
