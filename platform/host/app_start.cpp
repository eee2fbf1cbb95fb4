/*
 * Makes the calling program a publisher app. It checks the identifier and fills the boot options,
 * making a temporary device root when none is given. It then boots on the real clock, echoes the
 * log, and installs the libcurl transport and the WebKit page engine.
 */
#include "platform/host/app_start.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/host/boot.h"
#include "platform/host/device_root.h"
#include "platform/network/curl_transport.h"
#include "platform/network/transport.h"
#include "platform/webkit/webkit_page_engine.h"

namespace platform::host {

namespace {
// A file-scope path because the atexit handler takes no arguments.
std::string temporaryRoot;

void removeTemporaryRoot() { removeDeviceRoot(temporaryRoot); }
}  // namespace

void startApp(const AppOptions& options) {
    // The empty check is needed because isPublisherApp answers true for an empty string, which
    // matches none of the three system hosts.
    if (options.bundleIdentifier.empty() || !isPublisherApp(options.bundleIdentifier))
        throw std::invalid_argument("startApp: \"" + options.bundleIdentifier + "\" is not an app's bundle identifier");
    BootOptions boot;
    boot.bundleIdentifier = options.bundleIdentifier;
    boot.systemVersion = options.systemVersion;
    boot.deviceRoot = options.deviceRoot;
    if (boot.deviceRoot.empty()) {
        temporaryRoot = makeDeviceRoot("");
        std::atexit(removeTemporaryRoot);
        boot.deviceRoot = temporaryRoot;
    }
    host::boot(boot);
    log::setEcho(true);  // the platform log, the library's "<Orvane>" lines among it, on standard error
    network::setTransport(std::make_shared<CurlTransport>());
    webkit::WebKitPageEngine::install();
}

bool runMainLoop(const std::function<bool()>& done, double seconds) { return RunLoop::main().runUntil(done, seconds); }

}  // namespace platform::host
