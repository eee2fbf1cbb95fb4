// YBXMAdapterOrvaneMarlexAds: the adapter of our own ad network. It loads a
// banner or interstitial of this library for the network's publisher ID with
// a request made from the connector's targeting, and relays the ad's events
// to the connector. The ad it makes never refreshes by itself: the waterfall
// decides. Main thread.
#pragma once

#include "adlib/foundation/selectors.h"

namespace adlib {

// A waterfall with this many enclosing waterfalls loads nothing through our
// own network: it answers no fill at once. Nor does it once the publisher's
// load has spent its budget of ad requests through our own network (the
// outermost glue keeps it).
inline constexpr int kYBXMaximumEnclosingWaterfalls = 2;

class YBXMAdapterOrvaneMarlexAds : public NSObject {
public:
    ~YBXMAdapterOrvaneMarlexAds() override;

    // The inner request: the connector's targeting, our network's extras and
    // the waterfall's adapter lists.
    Ref<Object> request();
    void getBanner(const YBXAdSize& size);
    void getInterstitial();
    void stopBeingDelegate();
    // Whether the connector's waterfall lies too deep to load through our own
    // network, or the publisher's load has made all the requests it may; if
    // so the adapter answers no fill on the next turn.
    bool refuseNestedWaterfall(id connector, bool interstitialAd);

    WeakRef<Object> connector;
    Ref<Object> banner;
    Ref<Object> interstitial;
};

void registerAdapterOrvaneMarlexAdsClass();

}  // namespace adlib
