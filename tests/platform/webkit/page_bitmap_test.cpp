// What a page looks like to the app: the web view's layer rendered into an
// image context, as the ad library's checks take it, over WebKit's own
// pixels. The page shows over what is behind it: the view's background
// colour, or white for an opaque web view without one. One web view per
// test; each load waits for its finish, bounded generously in real time.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/uikit/color.h"
#include "platform/uikit/graphics.h"
#include "platform/uikit/image.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"

namespace platform {
namespace {

using Rgba = std::array<std::uint8_t, 4>;  // premultiplied

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kImageBlue{0, 128, 255, 255};

// A 1 x 1 PNG of rgb(0, 128, 255).
constexpr const char* kBluePixel =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgaPgPAAIDAYAkYfWXAAAAAElFTkSuQmCC";

struct Bitmap {
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    Rgba at(std::size_t x, std::size_t y) const {
        const std::uint8_t* p = &bytes[(y * width + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    std::size_t count(Rgba c) const {
        std::size_t n = 0;
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x) n += at(x, y) == c;
        return n;
    }
    // Whether exactly the pixels of the rectangle have the colour.
    bool exactly(Rect r, Rgba c) const {
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                if ((at(x, y) == c) != r.contains(Point{x + 0.5, y + 0.5})) return false;
        return true;
    }
};

// A page of the body, without margins, over nothing of its own.
std::string page(const std::string& body) { return "<body style=\"margin:0\">" + body + "</body>"; }

class PageBitmaps : public ::testing::Test {
protected:
    PageBitmaps() {
        webkit::WebKitPageEngine::install();
        view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 100, 60));
        // As the ad library's web views are: what is behind the page shows.
        sel::setOpaque_(view.get(), false);
        sel::setBackgroundColor_(view.get(), UIColor::rgba(0, 0, 0, 0).get());
    }
    ~PageBitmaps() override {
        view = nullptr;
        RunLoop::main().runDue();
        webkit::setPageEngineFactory(nullptr);
    }

    // Loads the page and takes its picture once it has loaded.
    Bitmap show(const std::string& html, double scale = 1) {
        sel::loadHTMLString_baseURL_(view.get(), Value(html), NSURL::URLWithString("http://ads.test/page.html").get());
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !sel::isLoading(view.get()); }, 60)) << html;
        return snapshot(scale);
    }
    // The view's layer in an image context of its size at `scale` (0: the
    // screen's), drawn into a zero-filled RGBA bitmap.
    Bitmap snapshot(double scale) {
        UIGraphicsBeginImageContextWithOptions(sel::bounds(view.get()).size, false, scale);
        sel::renderInContext_(sel::layer(view.get()).get(), UIGraphicsGetCurrentContext().get());
        Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        Bitmap b;
        CGImageRef pixels = sel::CGImage(image.get());
        b.width = CGImageGetWidth(pixels);
        b.height = CGImageGetHeight(pixels);
        b.bytes.assign(b.width * b.height * 4, 0);
        CGContextRef context = CGBitmapContextCreate(b.bytes.data(), b.width, b.height, 8, b.width * 4,
                                                     CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
        CGContextDrawImage(context, Rect(0, 0, static_cast<double>(b.width), static_cast<double>(b.height)), pixels);
        return b;
    }

    testing::TestEnvironment env;
    Ref<UIWebView> view;
};

TEST_F(PageBitmaps, ABlankPageShowsWhatIsBehindIt) {
    struct Case {
        const char* name;
        bool opaque;
        Ref<Object> background;
        Rgba shown;
    };
    const Case cases[] = {
        {"opaque, no colour of its own: the page's white", true, nullptr, kWhite},
        {"opaque on grey", true, UIColor::white(128 / 255.0, 1), kGrey},
        {"clear", false, UIColor::rgba(0, 0, 0, 0), kClear},
        {"transparent on grey", false, UIColor::white(128 / 255.0, 1), kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sel::setOpaque_(view.get(), c.opaque);
        sel::setBackgroundColor_(view.get(), c.background.get());
        Bitmap b = show(page("<p style=\"visibility:hidden\">nothing to see</p>"));
        ASSERT_EQ(b.width, 100u);
        ASSERT_EQ(b.height, 60u);
        EXPECT_EQ(b.count(c.shown), 6000u);
    }
}

TEST_F(PageBitmaps, APositionedBlockFillsExactlyItsRectangle) {
    Bitmap b = show(page("<div style=\"position:absolute; left:12px; top:7px; width:25px; height:10px; background:#f00\"></div>"));
    EXPECT_TRUE(b.exactly(Rect(12, 7, 25, 10), kRed));
    EXPECT_EQ(b.count(kClear), 6000u - 25u * 10u);

    // The page's own background covers what is behind it.
    b = show("<body style=\"margin:0; background:#00f\"><div style=\"height:10px; background:#f00\"></div></body>");
    EXPECT_TRUE(b.exactly(Rect(0, 0, 100, 10), kRed));
    EXPECT_TRUE(b.exactly(Rect(0, 10, 100, 50), kBlue));
}

TEST_F(PageBitmaps, AnImageFillsItsBoxWithItsPixels) {
    Bitmap b = show(page(std::string("<img style=\"display:block\" width=\"30\" height=\"20\" src=\"") + kBluePixel + "\">"));
    EXPECT_TRUE(b.exactly(Rect(0, 0, 30, 20), kImageBlue));
}

TEST_F(PageBitmaps, OnlyContentThatShowsPaints) {
    struct Case {
        const char* name;
        const char* body;
        bool painted;
    };
    const Case cases[] = {
        {"text", "<p style=\"color:#f00\">Hello</p>", true},
        {"display:none", "<div style=\"display:none\"><p>Hello</p><div style=\"height:9px; background:#f00\"></div></div>", false},
        {"visibility:hidden", "<p style=\"visibility:hidden; background:#f00\">Hello</p>", false},
        {"hidden by a script", "<p id=\"p\" style=\"background:#f00\">x</p><script>document.getElementById('p').style.display = 'none';</script>",
         false},
        {"transparent", "<div style=\"height:20px; background:#f00; opacity:0\"></div>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b = show(page(c.body));
        EXPECT_EQ(b.count(kClear) < 6000u, c.painted);
    }
}

TEST_F(PageBitmaps, OnATwoTimesScreenEachPointIsTwoPixels) {
    Bitmap b = show(page("<div style=\"position:absolute; left:12px; top:7px; width:25px; height:10px; background:#f00\"></div>"), 0);
    ASSERT_EQ(b.width, 200u);
    ASSERT_EQ(b.height, 120u);
    EXPECT_TRUE(b.exactly(Rect(24, 14, 50, 20), kRed));
}

}  // namespace
}  // namespace platform
