/*
 * Checks how UIImage is made from files and data and what it reports: size in points from the PNG
 * header divided by the @2x or @3x suffix, nil for missing or non-PNG files, copies for a new
 * rendering mode, named lookup by screen scale, image view sizing, PNG encoding that reads back
 * unchanged, and refusal to decode oversized images. The Images fixture writes header-only PNGs
 * and a text file into a bundle directory before each test, and file() loads them by path.
 * ImagesOnIOS7 boots version 7.1 to check which lookup selectors exist there.
 */
#include "platform/uikit/image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_system.h"
#include "platform/foundation/log.h"
#include "platform/uikit/graphics.h"
#include "platform/uikit/image_view.h"
#include "tests/platform/uikit/uikit_test_support.h"
#include "tests/platform/uikit/png_header.h"

namespace platform::uitest {
namespace {

// Header only, with no pixel data: an image can be made from it and has a size, but cannot be
// decoded.
std::string png(std::uint32_t width, std::uint32_t height) { return testing::pngHeader(width, height); }

const std::string kBundle = "/Library/Images.bundle";

class Images : public UIKitTest {
protected:
    // Boot options pass through so a subclass can pick the system version. Back.png is text under
    // a PNG name, so loading must check the content rather than the extension.
    explicit Images(host::BootOptions options = {}) : UIKitTest(std::move(options)) {
        fs::createDirectories(kBundle);
        write(kBundle + "/Dismiss.png", png(60, 60));
        write(kBundle + "/Dismiss@2x.png", png(120, 120));
        write(kBundle + "/Snooze@3x.png", png(180, 90));
        write(kBundle + "/Back.png", "not a png at all, just text");
    }
    // A failed ASSERT here leaves only this helper; the constructor goes on and the tests' loads
    // then fail.
    static void write(const std::string& path, const std::string& contents) { ASSERT_TRUE(fs::writeFileAtomically(path, contents)); }
    // Null when loading gives nil.
    Ref<UIImage> file(const std::string& name) {
        return Ref<UIImage>(as<UIImage>(sel::imageWithContentsOfFile_(objc_getClass("UIImage"), Value(kBundle + "/" + name)).get()));
    }
};

TEST_F(Images, SizeComesFromTheHeaderInPoints) {
    struct Case {
        const char* name;
        Size size;
        double scale;
    };
    // 120 x 120 pixels at @2x give 60 x 60 points; 180 x 90 at @3x give 60 x 30.
    const Case cases[] = {{"Dismiss.png", {60, 60}, 1}, {"Dismiss@2x.png", {60, 60}, 2}, {"Snooze@3x.png", {60, 30}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = file(c.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(sel::size(image), c.size);
        EXPECT_EQ(sel::scale(image), c.scale);
        EXPECT_EQ(image->path_, kBundle + "/" + c.name);
    }
}

TEST_F(Images, MissingAndNonPNGFilesGiveNil) {
    EXPECT_FALSE(file("Missing.png"));
    EXPECT_FALSE(file("Back.png"));
    EXPECT_FALSE(sel::imageWithContentsOfFile_(objc_getClass("UIImage"), Value()));
    Data bytes;
    for (char ch : png(4, 2)) bytes.push_back(static_cast<std::uint8_t>(ch));
    // Data carry no file name and so no scale suffix: 4 x 2 pixels give 4 x 2 points.
    Ref<Object> fromData = sel::imageWithData_(objc_getClass("UIImage"), Value(bytes));
    ASSERT_TRUE(fromData);
    EXPECT_EQ(sel::size(fromData), (Size{4, 2}));
}

TEST_F(Images, RenderingModeMakesANewImage) {
    auto image = file("Dismiss@2x.png");
    EXPECT_EQ(sel::renderingMode(image), UIImageRenderingModeAutomatic);
    Ref<Object> tinted = sel::imageWithRenderingMode_(image, UIImageRenderingModeAlwaysTemplate);
    // A distinct object; the original keeps Automatic while the copy keeps the 60 x 60 point size.
    EXPECT_NE(tinted.get(), image.get());
    EXPECT_EQ(sel::renderingMode(tinted), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(sel::renderingMode(image), UIImageRenderingModeAutomatic);
    EXPECT_EQ(sel::size(tinted), (Size{60, 60}));
}

TEST_F(Images, NamedImagesPreferTheScreensScale) {
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(kBundle);
    ASSERT_TRUE(bundle);
    Class* images = objc_getClass("UIImage");
    ASSERT_TRUE(class_respondsToSelector(images->metaclass(), sel::imageNamed_inBundle_compatibleWithTraitCollection_.name));
    auto named = [&](const char* name) {
        Ref<Object> image = sel::imageNamed_inBundle_compatibleWithTraitCollection_(images, Value(name), bundle, nullptr);
        return image ? as<UIImage>(image.get())->path_ : std::string("nil");
    };
    // With the default traits the @2x file is chosen, also when the name carries the .png
    // extension.
    EXPECT_EQ(named("Dismiss"), kBundle + "/Dismiss@2x.png");
    EXPECT_EQ(named("Dismiss.png"), kBundle + "/Dismiss@2x.png");
    EXPECT_EQ(named("Nothing"), "nil");
    uikit::setDeviceTraits({UIUserInterfaceIdiomPhone, 1.0});
    EXPECT_EQ(named("Dismiss"), kBundle + "/Dismiss.png");
    // At scale 1 only a 1x file qualifies; Snooze has only @3x, so the lookup gives nil rather
    // than another scale.
    EXPECT_EQ(named("Snooze"), "nil");
}

TEST_F(Images, AnImageViewTakesItsImagesSize) {
    auto image = file("Dismiss@2x.png");
    // The frame comes from the image's size in points, 60 x 60 from the 120-pixel @2x file, and
    // clearing the image keeps it.
    Ref<Object> view = sel::initWithImage_(alloc("UIImageView"), image);
    EXPECT_EQ(sel::frame(view), Rect(0, 0, 60, 60));
    EXPECT_EQ(sel::image(view).get(), image.get());
    EXPECT_FALSE(sel::isUserInteractionEnabled(view));
    sel::setImage_(view, nullptr);
    EXPECT_EQ(sel::frame(view), Rect(0, 0, 60, 60));  // keeps its size
}

// A PNG of an image reads back as the same pixels, translucent ones too
// (bitmaps hold premultiplied colours, PNG files straight ones), row 0 on top.
TEST_F(Images, APNGRepresentationReadsBackAsTheSamePixels) {
    auto bitmap = std::make_shared<CGImage>();
    bitmap->width = 3;
    bitmap->height = 2;
    // Premultiplied values, each colour component no more than its alpha; exact equality after the
    // round trip means un-premultiplying on write and premultiplying on read cancel out, even for
    // the nearly transparent (1, 2, 3, 4).
    bitmap->pixels = {
        255, 0,  0,  255, /**/ 0, 64, 0, 128, /**/ 0, 0, 0,   0,    // opaque red, half-transparent green, transparent
        0,   0,  90, 90,  /**/ 1, 2,  3, 4,   /**/ 9, 9, 200, 255,  // translucent blue, nearly transparent, opaque blue
    };
    Value png = UIImagePNGRepresentation(UIImage::withCGImage(bitmap, 1).get());
    ASSERT_TRUE(png.isKindOfClass("NSData"));
    const Data& bytes = png.data();
    ASSERT_GE(bytes.size(), 8u);
    // The first 8 bytes must be the standard PNG signature.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "\x89PNG\r\n\x1a\n");
    Ref<UIImage> read = UIImage::fromData(bytes, 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size_, (Size{3, 2}));
    ASSERT_TRUE(read->CGImage());
    EXPECT_EQ(read->CGImage()->pixels, bitmap->pixels);
}

TEST_F(Images, NoPNGRepresentationWithoutPixels) {
    EXPECT_TRUE(UIImagePNGRepresentation(nullptr).isNil());
    Data header;
    for (char ch : png(4, 2)) header.push_back(static_cast<std::uint8_t>(ch));
    Ref<UIImage> undecodable = UIImage::fromData(header, 1);
    ASSERT_TRUE(undecodable);
    // The image has a size from its header but no pixels, so there is nothing to encode.
    EXPECT_TRUE(UIImagePNGRepresentation(undecodable.get()).isNil());
}

// A header promising more pixels than a bitmap holds, with the pixels cut
// off: decoding fails at once and sets aside no room for them.
TEST_F(Images, AnImageOfMorePixelsThanABitmapHoldsIsNotDecoded) {
    const struct {
        std::uint32_t width, height;
    } cases[] = {{20000, 20000}, {4097, 4096}, {16384, 1025}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The pixels' chunk begins, and the file ends a few bytes into it.
        const std::string header = png(c.width, c.height) + std::string("\x00\x00\x10\x00IDAT\x78\x9c\x01\x02", 12);
        // Making the image reads only the header; decoding happens when CGImage() is asked for
        // below, which the usage readings bracket.
        Ref<UIImage> image = UIImage::fromData(Data(header.begin(), header.end()), 1);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size_, (Size{static_cast<double>(c.width), static_cast<double>(c.height)}));
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        EXPECT_FALSE(image->CGImage());
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // On Linux ru_maxrss is in kilobytes; 64 * 1024 KB is below the 65,552 KB that 4,097 x
        // 4,096 RGBA pixels (67,125,248 bytes) would need, so allocating the smallest case's
        // bitmap would fail this check.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
        EXPECT_TRUE(log::contains("Not decoding a PNG image of " + std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels"));
    }
}

class ImagesOnIOS7 : public Images {
protected:
    ImagesOnIOS7() : Images(host::BootOptions{.systemVersion = "7.1"}) {}
};

TEST_F(ImagesOnIOS7, HaveNoTraitCollectionLookup) {
    Class* images = objc_getClass("UIImage");
    // On 7.1 only imageNamed: is answered by the metaclass.
    EXPECT_FALSE(class_respondsToSelector(images->metaclass(), sel::imageNamed_inBundle_compatibleWithTraitCollection_.name));
    EXPECT_TRUE(class_respondsToSelector(images->metaclass(), sel::imageNamed_.name));
}

}  // namespace
}  // namespace platform::uitest
