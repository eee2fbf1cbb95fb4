// What the simulator reads of the ad library's insides, which no app would:
// the state of a banner's slot, printed beside what the app shows. This file
// alone in the sample app includes the library's internal headers; the app
// itself uses only adlib/ads.h.
#pragma once

#include "platform/runtime/object.h"

namespace rousa::sample {

// The banner's slot state (0 idle ... 6 ad ready, 7 failed, 8 invalidated), -1 without a slot.
long long bannerSlotState(platform::id banner);

}  // namespace rousa::sample
