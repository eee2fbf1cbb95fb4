/*
 * Checks a bitmap-drawing layer from the bottom up: which bitmap formats and sizes make a context,
 * how fills land in caller-owned memory with y up, how UIKit image contexts flip, scale and nest,
 * how layer rendering treats hidden, faint and clipping views, and how PNG data decode and draw
 * upright. Every check reads pixels back through `pixel`, which treats memory as rows of 4-byte
 * RGBA pixels. Test PNGs come from libpng's own encoder through `encodePNG`, so the decoder is
 * checked against bytes it did not produce. Image contexts form a stack: each begin is paired with
 * an end, innermost first.
 */
#include "platform/uikit/graphics.h"

#include <png.h>

#include <limits>

#include "platform/foundation/log.h"
#include "platform/uikit/image.h"
#include "platform/uikit/image_view.h"
#include "tests/platform/uikit/uikit_test_support.h"

namespace platform::uitest {
namespace {

using Pixel = std::array<std::uint8_t, 4>;
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
// All zero: what an untouched pixel of a non-opaque context holds, as opposed to the opaque black
// of an opaque one.
constexpr Pixel kNone{0, 0, 0, 0};

// Offset is row start plus 4 bytes per pixel; bytesPerRow may exceed width * 4 when rows are
// padded. With 20-byte rows, pixel (1, 2) starts at 2 * 20 + 1 * 4 = 44.
Pixel pixel(const std::uint8_t* data, std::size_t bytesPerRow, std::size_t x, std::size_t y) {
    const std::uint8_t* p = data + y * bytesPerRow + x * 4;
    return {p[0], p[1], p[2], p[3]};
}
// Assumes tightly packed rows of width * 4 bytes, which holds for the images these tests read.
Pixel pixel(const CGImageRef& image, std::size_t x, std::size_t y) { return pixel(image->pixels.data(), image->width * 4, x, y); }

// A PNG of `width` x `height` RGBA pixels, made by libpng.
Data encodePNG(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    // libpng's simplified API: zero-initialised, with the version set, before any call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer, the call only stores the needed byte count in `size`; the second call
    // writes into a buffer of that size and may report fewer bytes, hence the resize. EXPECT
    // rather than ASSERT, since gtest's ASSERT needs a void function.
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr));
    Data out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Two rows: red over half-transparent blue.
Data redOverBlue() { return encodePNG(2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 128, 0, 0, 255, 128}); }

class Graphics : public UIKitTest {};

// A context is made only for 8 bits per component, a byte order that leaves alpha last in memory,
// and rows of at least 4 * 4 = 16 bytes or 0, which lets the row size be computed. 12 bytes is too
// short, 16 bits, alpha first and a null colour space are refused.
TEST_F(Graphics, BitmapContextsAreEightBitRGBA) {
    struct Case {
        std::size_t bits, bytesPerRow;
        std::uint32_t info;
        bool made;
    };
    const Case cases[] = {
        {8, 16, kCGImageAlphaPremultipliedLast, true}, {8, 0, kCGImageAlphaPremultipliedLast, true},
        {8, 20, kCGImageAlphaNoneSkipLast, true},      {16, 32, kCGImageAlphaPremultipliedLast, false},
        {8, 12, kCGImageAlphaPremultipliedLast, false}, {8, 16, kCGImageAlphaPremultipliedFirst, false},
        {8, 16, kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big, true},
        {8, 16, kCGImageAlphaPremultipliedLast | (2 << 12), false},  // 32-bit little-endian: alpha first in memory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesPerRow);
        // A null data pointer lets the context allocate its own 4 x 3 pixel memory.
        auto context = CGBitmapContextCreate(nullptr, 4, 3, c.bits, c.bytesPerRow, CGColorSpaceCreateDeviceRGB(), c.info);
        EXPECT_EQ(context != nullptr, c.made);
    }
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, 4, 3, 8, 16, nullptr, kCGImageAlphaPremultipliedLast));
}

// A size from outside (a creative's resize) must not become a bitmap of any
// size: past 4,096 x 4,096 pixels, or for a size that is no number, no
// context is made and the image is nil, as CoreGraphics refuses them.
TEST_F(Graphics, OversizedBitmapsAreRefusedWithoutAllocating) {
    // 4,096 x 4,096 = 16,777,216 pixels is the most accepted; one row more is refused.
    EXPECT_TRUE(CGBitmapContextCreate(nullptr, 4096, 4096, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast));
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, 4096, 4097, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast));
    // Width * 4 bytes * height overflows a 64-bit size here; the call must refuse rather than
    // compute a wrapped size.
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, std::size_t{1} << 62, 4, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast));

    struct Case {
        const char* name;
        Size size;
        double scale;
        bool made;
        bool logged;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // At scale 2, 2048 points give exactly 4,096 pixels, and 2048.5 gives 4,097 rows. Only
    // oversized and non-numeric sizes are logged; empty and negative ones give nil silently.
    const Case cases[] = {
        {"the largest", {2048, 2048}, 2, true, false},
        {"one row more", {2048, 2048.5}, 2, false, true},
        {"a resize of 100000 points", {100000, 100000}, 2, false, true},
        {"infinite", {inf, 50}, 1, false, true},
        {"not a number", {320, nan}, 1, false, true},
        {"empty", {0, 50}, 1, false, false},
        {"negative", {-320, 50}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::clear();
        UIGraphicsBeginImageContextWithOptions(c.size, false, c.scale);
        EXPECT_EQ(UIGraphicsGetCurrentContext() != nullptr, c.made);
        EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext() != nullptr, c.made);
        // Ended even when no context was made; afterwards nothing is current in every case, so
        // begin and end stay paired either way.
        UIGraphicsEndImageContext();
        EXPECT_FALSE(UIGraphicsGetCurrentContext());
        EXPECT_EQ(log::contains("UIGraphicsBeginImageContextWithOptions: no context"), c.logged);
    }
}

TEST_F(Graphics, RawContextDrawsIntoTheCallersMemoryWithYUp) {
    // Rows of 5 pixels' bytes for 4 pixels: the padding must stay as it was.
    std::vector<std::uint8_t> memory(20 * 3, 7);
    // Each 20-byte row gets its 16 pixel bytes zeroed, leaving bytes 16 to 19 at 7 to show whether
    // drawing writes past the 4 pixels.
    for (std::size_t y = 0; y < 3; ++y) std::fill_n(memory.begin() + static_cast<long>(y * 20), 16, 0);
    auto context = CGBitmapContextCreate(memory.data(), 4, 3, 8, 20, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
    ASSERT_TRUE(context);
    CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    CGContextFillRect(context, Rect(0, 0, 1, 1));
    // y-up space: a rect at y 0 lands in the last memory row, 2, while memory row 0 stays
    // untouched.
    EXPECT_EQ(pixel(memory.data(), 20, 0, 2), kRed) << "the origin is the bottom left";
    EXPECT_EQ(pixel(memory.data(), 20, 0, 0), kNone);
    for (std::size_t y = 0; y < 3; ++y) EXPECT_EQ(memory[y * 20 + 17], 7);

    // Half-transparent red over white: source over, premultiplied.
    CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    CGContextFillRect(context, Rect(1, 0, 1, 1));
    CGContextSetRGBFillColor(context, 1, 0, 0, 0.5);
    CGContextFillRect(context, Rect(1, 0, 1, 1));
    // Premultiplied half red is (127.5, 0, 0, 127.5); adding white times (1 - 0.5) gives 127.5 +
    // 127.5 = 255 red, 0 + 127.5 ≈ 128 green and blue, and 255 alpha.
    EXPECT_EQ(pixel(memory.data(), 20, 1, 2), (Pixel{255, 128, 128, 255}));
}

TEST_F(Graphics, ImageContextsAreFlippedAndScaled) {
    // 3 x 2 points at scale 2 make a 6 x 4 pixel bitmap.
    UIGraphicsBeginImageContextWithOptions(Size{3, 2}, false, 2);
    CGContextRef context = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(context);
    CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    CGContextFillRect(context, Rect(0, 0, 1, 1));
    // A context inside the first one, then back.
    UIGraphicsBeginImageContextWithOptions(Size{1, 1}, true, 1);
    Ref<UIImage> inner = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
    // Once both are ended there is neither a context nor an image to take.
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());

    ASSERT_TRUE(image);
    EXPECT_EQ(image->size_, (Size{3, 2}));
    EXPECT_EQ(image->scale_, 2);
    CGImageRef pixels = image->CGImage();
    ASSERT_EQ(CGImageGetWidth(pixels), 6u);
    ASSERT_EQ(CGImageGetHeight(pixels), 4u);
    // Point rect (0, 0, 1, 1) covers pixels 0 to 1 in both axes from the top left, so (2, 0) and
    // (0, 2) just outside it stay empty.
    EXPECT_EQ(pixel(pixels, 1, 1), kRed) << "a point is 2 x 2 pixels from the top left";
    EXPECT_EQ(pixel(pixels, 2, 0), kNone);
    EXPECT_EQ(pixel(pixels, 0, 2), kNone);
    EXPECT_EQ(pixel(inner->CGImage(), 0, 0), (Pixel{0, 0, 0, 255})) << "an opaque context starts black";
}

// Rendering uses the root's bounds, so its frame origin (100, 100) does not offset anything.
TEST_F(Graphics, RenderingAViewTreePaintsVisibleViews) {
    auto root = makeView(Rect(100, 100, 40, 30));
    sel::setBackgroundColor_(root, UIColor::white(1, 1).get());
    auto red = makeView(Rect(10, 5, 10, 10), root.get());
    sel::setBackgroundColor_(red, UIColor::rgba(1, 0, 0, 1).get());
    auto hidden = makeView(Rect(0, 0, 40, 30), root.get());
    sel::setBackgroundColor_(hidden, UIColor::rgba(0, 0, 1, 1).get());
    // Added after `red` and covering the whole root, it would turn every checked pixel blue if it
    // were drawn.
    sel::setHidden_(hidden, true);
    auto faint = makeView(Rect(0, 20, 5, 5), root.get());
    sel::setBackgroundColor_(faint, UIColor::rgba(1, 0, 0, 1).get());
    // Half red over white gives (255, 128, 128, 255), as in the raw-context test.
    sel::setAlpha_(faint, 0.5);
    // A clipping view whose child reaches past it.
    auto clip = makeView(Rect(30, 0, 5, 5), root.get());
    sel::setClipsToBounds_(clip, true);
    // 10 x 10 inside a 5 x 5 clip at x 30: only pixels 30 to 34, rows 0 to 4, may turn blue.
    auto overflow = makeView(Rect(0, 0, 10, 10), clip.get());
    sel::setBackgroundColor_(overflow, UIColor::rgba(0, 0, 1, 1).get());

    UIGraphicsBeginImageContextWithOptions(Size{40, 30}, false, 1);
    sel::renderInContext_(sel::layer(root).get(), UIGraphicsGetCurrentContext().get());
    CGImageRef pixels = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();

    EXPECT_EQ(pixel(pixels, 0, 0), kWhite) << "the root's own frame origin does not move it";
    EXPECT_EQ(pixel(pixels, 10, 5), kRed);
    // The red view spans pixels 10 to 19 and 5 to 14, so (19, 14) is its last pixel and (20, 14)
    // is background.
    EXPECT_EQ(pixel(pixels, 19, 14), kRed);
    EXPECT_EQ(pixel(pixels, 20, 14), kWhite);
    EXPECT_EQ(pixel(pixels, 2, 22), (Pixel{255, 128, 128, 255}));
    EXPECT_EQ(pixel(pixels, 34, 4), kBlue);
    EXPECT_EQ(pixel(pixels, 36, 4), kWhite) << "clipped to its view";
    EXPECT_EQ(pixel(pixels, 30, 6), kWhite);
}

// As a layer's snapshot on the device: the layer asked draws though its view
// is hidden; a hidden view below it stays undrawn.
TEST_F(Graphics, AHiddenViewsLayerAskedToRenderDrawsButNotItsHiddenSubviews) {
    // The root itself is hidden, yet rendering its layer directly still paints its white
    // background and its visible child.
    auto root = makeView(Rect(0, 0, 20, 10));
    sel::setBackgroundColor_(root, UIColor::white(1, 1).get());
    sel::setHidden_(root, true);
    auto red = makeView(Rect(0, 0, 10, 10), root.get());
    sel::setBackgroundColor_(red, UIColor::rgba(1, 0, 0, 1).get());
    auto hidden = makeView(Rect(10, 0, 10, 10), root.get());
    sel::setBackgroundColor_(hidden, UIColor::rgba(0, 0, 1, 1).get());
    sel::setHidden_(hidden, true);

    UIGraphicsBeginImageContextWithOptions(Size{20, 10}, false, 1);
    sel::renderInContext_(sel::layer(root).get(), UIGraphicsGetCurrentContext().get());
    CGImageRef pixels = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();

    EXPECT_EQ(pixel(pixels, 2, 2), kRed);
    // The hidden child would cover pixels 10 to 19; white here shows it was skipped.
    EXPECT_EQ(pixel(pixels, 12, 2), kWhite);
}

TEST_F(Graphics, PNGDataDecodeToTheirPixels) {
    Ref<Object> made = sel::imageWithData_(objc_getClass("UIImage"), Value(redOverBlue()));
    auto* image = as<UIImage>(made.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size_, (Size{2, 2}));
    CGImageRef pixels = sel::CGImage(image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixel(pixels, 1, 0), kRed);
    // Blue at alpha 128 is stored premultiplied: 255 * 128 / 255 = 128.
    EXPECT_EQ(pixel(pixels, 0, 1), (Pixel{0, 0, 128, 128})) << "premultiplied";

    std::string text = "GIF89a not a png";
    EXPECT_FALSE(sel::imageWithData_(objc_getClass("UIImage"), Value(Data(text.begin(), text.end()))));
    // A PNG cut short after its header still has its size, but no pixels.
    Data cut = redOverBlue();
    // 40 bytes keeps the 8-byte signature and the whole 25-byte header chunk (length, type, 13
    // data bytes, checksum), but no pixel data.
    cut.resize(40);
    Ref<Object> cutMade = sel::imageWithData_(objc_getClass("UIImage"), Value(cut));
    auto* truncated = as<UIImage>(cutMade.get());
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->size_, (Size{2, 2}));
    // The image exists with its header's size, but asking for pixels gives null.
    EXPECT_FALSE(truncated->CGImage());
}

TEST_F(Graphics, ImagesDrawUpright) {
    CGImageRef pixels = UIImage::fromData(redOverBlue(), 1)->CGImage();
    // Into a raw context, as the rendered-content check draws a snapshot.
    std::vector<std::uint8_t> memory(4 * 4 * 4, 0);
    auto context = CGBitmapContextCreate(memory.data(), 4, 4, 8, 16, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
    // A 2 x 2 image stretched to 4 x 4 in a y-up context: its top row must end up in memory rows 0
    // and 1, the top of the picture.
    CGContextDrawImage(context, Rect(0, 0, 4, 4), pixels);
    EXPECT_EQ(pixel(memory.data(), 16, 3, 0), kRed) << "scaled up, the top row stays on top";
    EXPECT_EQ(pixel(memory.data(), 16, 0, 2), (Pixel{0, 0, 128, 128}));
    // And through an image view, in UIKit's flipped space.
    auto view = UIView::make<UIImageView>("UIImageView", Rect(0, 0, 2, 4));
    sel::setImage_(view, UIImage::fromData(redOverBlue(), 1).get());
    UIGraphicsBeginImageContextWithOptions(Size{2, 4}, false, 1);
    sel::renderInContext_(sel::layer(view).get(), UIGraphicsGetCurrentContext().get());
    CGImageRef shown = UIGraphicsGetImageFromCurrentImageContext()->CGImage();
    UIGraphicsEndImageContext();
    EXPECT_EQ(pixel(shown, 0, 0), kRed);
    // Blue in the bottom row shows the image is stretched over the view's full 2 x 4 frame and
    // keeps its top row on top in flipped space.
    EXPECT_EQ(pixel(shown, 1, 3), (Pixel{0, 0, 128, 128}));
}

}  // namespace
}  // namespace platform::uitest
