// The colour-share helper over what a web view's snapshot (ybx_render) takes
// of pages drawn by WebKit: a banner-sized, transparent web view as the
// library's are, one for the whole table.
#include <gtest/gtest.h>

#include "adlib/foundation/view_utilities.h"
#include "platform/uikit/color.h"
#include "platform/webkit/web_view.h"
#include "tests/adlib/adlib_fixture.h"
#include "tests/adlib/rendered_page_support.h"

namespace adlib {
namespace {

// A 1 x 1 PNG of rgb(0, 128, 255).
constexpr const char* kBluePixel =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgaPgPAAIDAYAkYfWXAAAAAElFTkSuQmCC";

// One 320 x 50 web view serves every case. Each case sets the background, loads its page and waits
// for the load before taking the snapshot, so the snapshot shows the page just loaded.
TEST(RenderedPageShare, IsThePageAsWebKitDrewIt) {
    testing::AdLibEnvironment env;
    testing::WebKitPages pages;
    Ref<UIWebView> view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
    // Not opaque, so wherever the page draws nothing the snapshot shows the view's background
    // colour.
    sel::setOpaque_(view.get(), false);
    const std::string image = std::string("<body style=\"margin:0\"><img style=\"display:block\" width=\"30\" height=\"20\" src=\"") +
                              kBluePixel + "\"></body>";
    // share is the fraction of the 320 x 50 = 16000 pixels that have the asked colour. A 176 x 10
    // box covers 1760 pixels, which is 0.11 and leaves 0.89 around it. The 30 x 20 image covers
    // 600 / 16000 = 0.0375.
    struct Case {
        const char* name;
        std::string page;
        Ref<Object> background, asked;
        double share;
    } cases[] = {
        {"a transparent page shows the clear view", testing::pageWithBox(0, 0), UIColor::rgba(0, 0, 0, 0), UIColor::rgba(0, 0, 0, 0), 1.0},
        {"a transparent page shows the view's grey", testing::pageWithBox(0, 0), UIColor::white(0.5, 1), UIColor::white(0.5, 1), 1.0},
        {"a box of 176 x 10, around it", testing::pageWithBox(176, 10), UIColor::rgba(0, 0, 0, 0), UIColor::rgba(0, 0, 0, 0), 0.89},
        {"a box of 176 x 10, in its colour", testing::pageWithBox(176, 10), UIColor::rgba(0, 0, 0, 0),
         UIColor::rgba(200 / 255.0, 30 / 255.0, 30 / 255.0, 1), 0.11},
        {"an image of 30 x 20", image, UIColor::rgba(0, 0, 0, 0), UIColor::rgba(0, 128 / 255.0, 1, 1), 600.0 / 16000},
        {"a page's own background covers the view's", "<body style=\"background:rgb(0, 0, 255)\"></body>", UIColor::white(0.5, 1),
         UIColor::rgba(0, 0, 1, 1), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sel::setBackgroundColor_(view.get(), c.background.get());
        sel::loadHTMLString_baseURL_(view.get(), Value(c.page), NSURL::URLWithString("http://ads.test/").get());
        // ASSERT stops the loop at a page that never loads, since its snapshot would still show
        // the previous page.
        ASSERT_TRUE(pages.waitForLoad(view.get()));
        Ref<Object> snapshot = sel::ybx_render(view.get());
        // EXPECT_DOUBLE_EQ tolerates only rounding-level differences, so the counted share must
        // match these fractions exactly.
        EXPECT_DOUBLE_EQ(percentOfImageOfColor(snapshot.get(), c.asked.get()), c.share);
    }
}

}  // namespace
}  // namespace adlib
