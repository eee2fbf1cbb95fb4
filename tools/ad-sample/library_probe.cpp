/*
 * Reads a banner's slot state through the library's internal selectors, or -1 if it has no slot.
 */
#include "tools/ad-sample/library_probe.h"

#include "adlib/foundation/selectors.h"

namespace rousa::sample {

long long bannerSlotState(platform::id banner) {
    platform::Ref<platform::Object> slot = adlib::sel::slot(banner);
    // Callers such as the state report test for a slot with >= 0.
    return slot ? adlib::sel::YBXSlot_state(slot.get()) : -1;
}

}  // namespace rousa::sample
