/*
 * Tests NSUserDefaults: typed getters over Value, writes that go through to the app's domain
 * plist, lookups that fall back to the global domain, rereading after synchronize, recovery from a
 * damaged file and concurrent writers. Each test builds a TestEnvironment with a fixed bundle
 * identifier, which decides where the domain file lives. The last suite runs three kinds of write
 * with one injected failing disk sync and checks which writes can still be read back.
 */
#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/file_system.h"
#include "platform/foundation/plist.h"
#include "platform/runtime/exception.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// Naming a bundle gives standardUserDefaults an app domain and a file path to keep it in.
host::BootOptions appOptions() {
    host::BootOptions options;
    options.bundleIdentifier = "net.quillory.AdSample";
    return options;
}

TEST(NSUserDefaults, NeverWrittenIsNotAStoredZero) {
    testing::TestEnvironment env(appOptions());
    auto* defaults = NSUserDefaults::standardUserDefaults();
    // An unset key reads as nil, which differs from a stored Value(0).
    EXPECT_TRUE(defaults->objectForKey("count").isNil());
    defaults->setObject(Value(0), "count");
    EXPECT_EQ(defaults->objectForKey("count"), Value(0));
    EXPECT_EQ(defaults->integerForKey("count"), 0);
    defaults->setDouble(2.5, "ratio");
    defaults->setBool(true, "seen");
    defaults->setObject(Value(Value::Dictionary{{"a", Value(1)}}), "dict");
    defaults->setObject(Value(42), "number");
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("ratio"), 2.5);
    EXPECT_TRUE(defaults->boolForKey("seen"));
    EXPECT_EQ(defaults->dictionaryForKey("dict")["a"].intValue(), 1);
    // A getter for another type gives nil, except stringForKey, which gives the stored number 42
    // as "42" but still gives nil for a dictionary.
    EXPECT_TRUE(defaults->dictionaryForKey("number").isNil());
    EXPECT_EQ(defaults->stringForKey("number"), Value("42"));
    EXPECT_TRUE(defaults->stringForKey("dict").isNil());
    defaults->removeObjectForKey("count");
    EXPECT_TRUE(defaults->objectForKey("count").isNil());
    // Written through: the file holds every set at once.
    Value file = plist::readFile(NSUserDefaults::standardDomainPath());
    // The removal of count reaches the file as well as memory.
    EXPECT_TRUE(file["count"].isNil());
    EXPECT_DOUBLE_EQ(file["ratio"].doubleValue(), 2.5);
    EXPECT_EQ(file["number"].intValue(), 42);
}

TEST(NSUserDefaults, ANonPropertyListValueRaisesAndIsNotStored) {
    testing::TestEnvironment env(appOptions());
    auto* defaults = NSUserDefaults::standardUserDefaults();
    // Rect is not a property-list type, so setObject throws NSException and the key stays unset.
    EXPECT_THROW(defaults->setObject(Value(Rect(0, 0, 1, 1)), "frame"), NSException);
    EXPECT_TRUE(defaults->objectForKey("frame").isNil());
}

TEST(NSUserDefaults, TheGlobalDomainGivesTheLanguages) {
    testing::TestEnvironment env(appOptions());
    auto* defaults = NSUserDefaults::standardUserDefaults();
    // With no global domain file, AppleLanguages reads as an array holding "en".
    EXPECT_EQ(defaults->objectForKey("AppleLanguages"), Value::array({Value("en")}));
    plist::writeFile(NSUserDefaults::globalDomainPath(),
                     Value(Value::Dictionary{{"AppleLanguages", Value::array({Value("de"), Value("en")})}}));
    // synchronize rereads the global domain file written outside the store.
    defaults->synchronize();
    EXPECT_EQ(defaults->objectForKey("AppleLanguages"), Value::array({Value("de"), Value("en")}));
    // The app's own domain comes first.
    defaults->setObject(Value::array({Value("fr")}), "AppleLanguages");
    EXPECT_EQ(defaults->objectForKey("AppleLanguages"), Value::array({Value("fr")}));
}

TEST(NSUserDefaults, ASecondProcessReadsTheValueAfterSynchronize) {
    testing::TestEnvironment env(appOptions());
    auto* defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults->objectForKey("token").isNil());
    // runInChild runs the lambda in a separate process and returns its string; there, setting
    // token writes it to the shared domain file.
    std::string child = testing::runInChild([] {
        NSUserDefaults::standardUserDefaults()->setObject(Value("abc"), "token");
        return NSUserDefaults::standardUserDefaults()->stringForKey("token").stringOr("");
    });
    ASSERT_EQ(child, "abc");
    // The parent's copy still lacks token until synchronize rereads the file.
    EXPECT_TRUE(defaults->objectForKey("token").isNil());
    defaults->synchronize();
    EXPECT_EQ(defaults->stringForKey("token"), Value("abc"));
}

TEST(NSUserDefaults, ADamagedFileIsKeptAsideAndReadsAsEmpty) {
    testing::TestEnvironment env(appOptions());
    std::string path = NSUserDefaults::standardDomainPath();
    ASSERT_TRUE(fs::createDirectories(fs::dirname(path)));
    // Unparsable content is put where the domain file lives before the store first reads it.
    ASSERT_TRUE(fs::writeFileAtomically(path, "<?xml garbage").ok());
    auto* defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults->objectForKey("anything").isNil());
    defaults->setObject(Value(1), "fresh");
    // The damaged bytes are kept beside the file with a .corrupt suffix, while the new file holds
    // only the fresh key.
    EXPECT_EQ(fs::readFile(path + ".corrupt").value(), "<?xml garbage");
    EXPECT_EQ(plist::readFile(path), Value(Value::Dictionary{{"fresh", Value(1)}}));
}

TEST(NSUserDefaults, ConcurrentWritersLoseNothing) {
    testing::TestEnvironment env(appOptions());
    auto* defaults = NSUserDefaults::standardUserDefaults();
    constexpr int kThreads = 4, kKeys = 10;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([defaults, t] {
            // Each thread writes its own ten keys; thread 2 writes key2_3 as 203, for example.
            for (int k = 0; k < kKeys; ++k) defaults->setObject(Value(t * 100 + k), "key" + std::to_string(t) + "_" + std::to_string(k));
        });
    for (auto& w : writers) w.join();
    // All 40 keys must be in memory and in the file; a writer that wrote back a stale copy of the
    // file would drop the keys of another thread.
    Value file = plist::readFile(NSUserDefaults::standardDomainPath());
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "key" + std::to_string(t) + "_" + std::to_string(k);
            EXPECT_EQ(defaults->integerForKey(key), t * 100 + k) << key;
            EXPECT_EQ(file[key].intValue(), t * 100 + k) << key;
        }
}

// Which writes wait for the disk: a preference store must outlive a crash of
// the machine; the app's defaults and the data files it writes only the
// process, as on the device, so they go on when the disk's sync would fail.
struct Write {
    // Printed by PrintTo and used as the instance's test name.
    const char* name;
    std::function<Value()> writeAndReadBack;  // writes 2; what its file then holds
    // True when a failed disk sync must leave the write unreadable.
    bool waitsForTheDisk;
};
// gtest calls PrintTo to show the parameter by name in failure messages.
void PrintTo(const Write& write, std::ostream* out) { *out << write.name; }

class WhatAWriteWaitsFor : public ::testing::TestWithParam<Write> {};

TEST_P(WhatAWriteWaitsFor, OnlyAStoreSyncsTheDisk) {
    testing::TestEnvironment env(appOptions());
    // The first sync fails with ENOSPC; a write that waits for the disk then fails, while one that
    // does not still lands.
    fs::testing::failNth(fs::testing::Op::Sync, 1, ENOSPC);
    const Value written = GetParam().writeAndReadBack();
    if (GetParam().waitsForTheDisk) EXPECT_TRUE(written.isNil());
    else EXPECT_EQ(written.intValue(), 2);
}

// Each instance is named after its Write, as in
// Writes/WhatAWriteWaitsFor.OnlyAStoreSyncsTheDisk/DataFile.
INSTANTIATE_TEST_SUITE_P(
    Writes, WhatAWriteWaitsFor,
    ::testing::Values(
        Write{"UserDefaults",
              [] {
                  NSUserDefaults::standardUserDefaults()->setObject(Value(2), "k");
                  return plist::readFile(NSUserDefaults::standardDomainPath())["k"];
              },
              false},
        Write{"DataFile",
              [] {
                  const std::string path = NSHomeDirectory() + "/Library/Caches/file";
                  // A failed write returns nil, which fails the expected 2.
                  if (!writeToFile(Data{'2'}, path, true)) return Value();
                  return Value(std::stoi(fs::readFile(path).value()));
              },
              false},
        Write{"PreferenceStore",
              [] {
                  const std::string path = "/var/mobile/Library/Preferences/store.plist";
                  // The edit sets k in the store's dictionary; with the sync failing, the test
                  // expects k to read back as nil.
                  plist::update(path, [](Value::Dictionary& d) {
                      d["k"] = Value(2);
                      return true;
                  });
                  return plist::readFile(path)["k"];
              },
              true}),
    [](const ::testing::TestParamInfo<Write>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
