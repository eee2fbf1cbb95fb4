// The start of a publisher's own program on this platform: what a device does
// for an app before its main runs. A program that shows ads calls startApp()
// once, first, then makes its window and ads and runs the main run loop:
//
//   platform::host::startApp({.bundleIdentifier = "com.example.MyApp"});
//   adlib::registerClasses();
//   ... make a window, a root view controller and the ads ...
//   platform::host::runMainLoop([&] { return done; }, 60);
//
// The ad library then loads over the network (libcurl) and renders creatives
// on WebKit, as the sample app and the simulator's "app" do.
#pragma once

#include <functional>
#include <string>

namespace platform::host {

struct AppOptions {
    // Any identifier but the system's own hosts'; the app gets a sandbox of
    // its own (Documents, Library/Caches, Library/Preferences) and the app
    // frameworks (AdSupport, CoreTelephony, StoreKit, ...).
    std::string bundleIdentifier;
    // The host folder that stands for the device's "/"; empty: a fresh
    // temporary one, removed when the program exits.
    std::string deviceRoot;
    std::string systemVersion = "9.3";
};

// Boots the process as that app on the real clock, with the main run loop on
// the calling thread, and installs the network transport and the page engine.
// The platform log (the ad library's lines begin "<Orvane> ") goes to
// standard error.
// Throws std::invalid_argument for an empty or a system host's identifier.
void startApp(const AppOptions& options);

// Runs the main run loop until `done` answers true (checked after each turn)
// or `seconds` of real time have passed; false on the time-out.
bool runMainLoop(const std::function<bool()>& done, double seconds);

}  // namespace platform::host
