// The sample publisher app ("net.quillory.AdSample"): one screen with a smart
// banner at the top, buttons that load and then show an interstitial and load
// a native app-install and a native content ad, the native ads laid out from
// their assets, and the list of what the ad library told the app, each
// callback with its time. Its classes use only the library's public
// interface (adlib/ads.h: banner view, interstitial, request, ad loader,
// native ads and their delegates), as a publisher's app would; what the
// simulator reads of the library's insides is in library_probe.h.
//
// The commands a scenario drives it with (registered in a controlled host):
// "ad-load-banner" ({"unit"}), "ad-load-interstitial" ({"unit"}),
// "ad-show-interstitial" and "ad-load-native" ({"format": "app-install" or
// "content", "unit"}) tap the screen's buttons; "ad-show-banner-2" ({"unit"})
// has the app show a second, standard banner at the bottom and load it (its
// callbacks end in " (banner 2)"); "ad-tap" ({"text"?}) puts a finger on the
// ad in front, at the centre of its element showing the text, of the element
// a "css:SELECTOR" text finds or, without a text, of the ad's link, and
// clicks that element; "ad-snapshot" ({"file"}) writes what the ad in front
// shows to the file as a PNG; "ad-rotate" ({"landscape"}), "ad-background",
// "ad-foreground" and "ad-network" ({"online"}) act on the device; "ad-state"
// reads what the app shows and heard; "ad-settle" ({"held"}) lets the loads
// in flight end (all but the `held` ones the server keeps waiting) and its
// web views' pages come in.
#pragma once

#include <functional>

namespace rousa::sample {

// The app's classes; after boot, before UIApplicationMain.
void registerSampleApp();
void registerSampleCommands();

}  // namespace rousa::sample
