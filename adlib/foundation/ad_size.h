// YBXAdSize: the size of an ad (two doubles, 0 where the screen decides) and
// its flags, the predefined banner sizes, and the free functions that build,
// compare, resolve, validate and name sizes. Sizes are plain values; resolving
// and validating read the screen and are called on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adlib/foundation/selectors.h"

namespace adlib {

// The size, its flags, the predefined sizes and the functions an app uses are
// in adlib/ads.h; these are the library's own.

// The type encoding of a boxed ad size; a boxed value of any other encoding is no ad size.
inline constexpr std::string_view kYBXAdSizeEncoding = "{YBXAdSize={CGSize=dd}Q}";

// The first predefined size of those dimensions (Invalid to Skyscraper), else a custom one.
YBXAdSize YBXAdSizeFromSize(Size size);
// "320x50" read as a size; text that does not parse gives zero.
Size YBXAdSizeFromWxHString(std::string_view text);
bool YBXAdSizeIsFullWidth(const YBXAdSize& size);
bool YBXAdSizeIsSmart(const YBXAdSize& size);
bool YBXAdSizeIsCustom(const YBXAdSize& size);
// The size to lay out on this device's screen.
Size YBXAdSizeResolvedCGSize(const YBXAdSize& size);

// The size boxed as an NSValue of kYBXAdSizeEncoding, and read back: false
// (nothing written) for a value of another encoding; a null `out` only checks.
Value YBXAdSizeBoxed(const YBXAdSize& size);
bool YBXAdSizeUnboxed(const Value& value, YBXAdSize* out);

}  // namespace adlib
