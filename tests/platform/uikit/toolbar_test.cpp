/*
 * Tests a UIKit toolbar 320 points wide and 44 tall, placed at the foot of a window, with bar
 * button items set on it. The fixture makes titled items that all share one recording target, and
 * system space items that have no target. show() sets the items and then runs a zero-time advance,
 * which is when the toolbar lays them out. Each test then finds the shown views by their text or
 * in order, and checks their frames against UIToolbar::kMargin. It also checks taps through the
 * call log, and that changes to an item or to the list appear only after the next layout pass.
 */
#include "platform/uikit/toolbar.h"

#include <gtest/gtest.h>

#include "platform/uikit/image.h"
#include "tests/platform/uikit/uikit_test_support.h"

namespace platform::uitest {
namespace {

// A toolbar along the bottom of a visible window.
class Toolbar : public UIKitTest {
protected:
    // The toolbar's frame starts at y 524 and is 44 tall, so its bottom edge sits at 568. It is
    // added to the window before any items are shown, so every layout in the tests happens inside
    // a visible window.
    Toolbar() {
        target = newObject("ActionTarget");
        window = makeWindow();
        toolbar = UIView::make("UIToolbar", Rect(0, 524, 320, 44));
        sel::addSubview_(window, toolbar);
    }
    Ref<Object> titled(const char* title) {
        // Every titled item sends tapped to the same target, so a tap on any of them logs the same
        // line, "ActionTarget tapped".
        return sel::initWithTitle_style_target_action_(alloc("UIBarButtonItem"), Value(title), UIBarButtonItemStylePlain, target, sel::tapped);
    }
    // Spaces get a null target and an empty selector. The kind alone picks between a flexible and
    // a fixed space.
    static Ref<Object> space(long long kind) { return sel::initWithBarButtonSystemItem_target_action_(alloc("UIBarButtonItem"), kind, nullptr, SEL{}); }
    void show(std::initializer_list<Ref<Object>> items) {
        Value::Array list;
        for (const auto& i : items) list.emplace_back(i);
        sel::setItems_(toolbar, Value(std::move(list)));
        // advance(0) runs the due work without moving the clock. The toolbar places its items
        // then, not while setItems_ runs.
        advance(0);
    }
    // When no view shows the text, the failure is recorded and an empty Rect is returned, so the
    // checks after it fail instead of dereferencing null.
    Rect frameOf(std::string_view text) {
        UIView* v = shownView(toolbar, text);
        EXPECT_TRUE(v) << "the toolbar shows no " << text;
        return v ? sel::frame(v) : Rect();
    }

    Ref<Object> target;
    Ref<UIWindow> window;
    Ref<UIView> toolbar;
};

constexpr double kMargin = UIToolbar::kMargin;

// One flexible space takes all the width the two buttons leave. Left therefore starts one margin
// in from the left edge, and Right ends one margin in from the right edge, at 320 - kMargin.
TEST_F(Toolbar, FlexibleSpacesShareTheRoomTheButtonsLeave) {
    Ref<Object> flexible = space(UIBarButtonSystemItemFlexibleSpace);
    show({titled("Left"), flexible, titled("Right")});
    EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(frameOf("Left").x(), kMargin);
    EXPECT_EQ(frameOf("Right").maxX(), 320 - kMargin);

    // Two spaces take equal shares: the middle button stands between them.
    show({titled("Left"), space(UIBarButtonSystemItemFlexibleSpace), titled("Middle"), space(UIBarButtonSystemItemFlexibleSpace), titled("Right")});
    Rect left = frameOf("Left"), middle = frameOf("Middle"), right = frameOf("Right");
    EXPECT_EQ(left.x(), kMargin);
    // The two spaces split the leftover width in equal halves, which can be fractional. That is
    // why these checks use EXPECT_DOUBLE_EQ rather than exact equality.
    EXPECT_DOUBLE_EQ(middle.x() - left.maxX(), right.x() - middle.maxX());
    EXPECT_DOUBLE_EQ(right.maxX(), 320 - kMargin);
    for (const Rect& r : {left, middle, right}) {
        // Frames are in the toolbar's own coordinates, so every button spans the bar's full height
        // starting at y 0.
        EXPECT_EQ(r.y(), 0);
        EXPECT_EQ(r.height(), 44);
    }

    // A space first pushes everything to the right edge.
    show({space(UIBarButtonSystemItemFlexibleSpace), titled("Only")});
    EXPECT_DOUBLE_EQ(frameOf("Only").maxX(), 320 - kMargin);
}

// A fixed space whose width was never set adds nothing to the gap. Either way, Two starts one
// margin after One ends.
TEST_F(Toolbar, WithoutFlexibleSpacesButtonsStandAMarginApartAndFixedSpacesTakeNoRoom) {
    struct Case {
        const char* what;
        bool fixedBetween;
    };
    for (const Case& c : {Case{"side by side", false}, Case{"a fixed space between", true}}) {
        SCOPED_TRACE(c.what);
        if (c.fixedBetween) show({titled("One"), space(UIBarButtonSystemItemFixedSpace), titled("Two")});
        else show({titled("One"), titled("Two")});
        EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"One", "Two"}));
        EXPECT_EQ(frameOf("One").x(), kMargin);
        EXPECT_EQ(frameOf("Two").x(), frameOf("One").maxX() + kMargin);
    }
}

TEST_F(Toolbar, ATapOnAButtonPressesItsItemWhileItIsEnabled) {
    Ref<Object> go = titled("Go");
    show({go, space(UIBarButtonSystemItemFlexibleSpace), titled("Stop")});
    callLog::clear();
    // pressButton reports whether a shown, enabled button with that text took the press. After the
    // item is disabled it returns false.
    EXPECT_TRUE(touch::pressButton("Go"));
    EXPECT_EQ(callLog::lines("ActionTarget"), (std::vector<std::string>{"ActionTarget tapped"}));

    sel::setEnabled_(go, false);
    advance(0);
    // The disabled state shows as the "(disabled)" suffix, but only after the layout pass that
    // advance(0) runs.
    EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"Go (disabled)", "Stop"}));
    callLog::clear();
    EXPECT_FALSE(touch::pressButton("Go"));
    EXPECT_TRUE(callLog::lines("ActionTarget").empty());
}

TEST_F(Toolbar, AnImageItemShowsItsImageOnAButtonAsWideAsTheImageAndItsPadding) {
    Ref<UIImage> image = as<UIImage>(newObject("UIImage"));
    image->size_ = Size{22, 22};
    Ref<Object> item = sel::initWithImage_style_target_action_(alloc("UIBarButtonItem"), image, UIBarButtonItemStylePlain, target, sel::tapped);
    show({item});
    auto views = shownViews(toolbar);
    ASSERT_EQ(views.size(), 1u);
    auto* button = as<UIButton>(views[0]);
    ASSERT_TRUE(button);
    EXPECT_EQ(sel::currentImage(button).get(), image.get());
    // The button is as wide as the 22-point image plus 16 points of padding, 38 in all. It starts
    // one margin in and is 44 tall.
    EXPECT_EQ(sel::frame(button), Rect(kMargin, 0, 22 + 16, 44));
    callLog::clear();
    // The tap must land on the button itself and reach the item's target.
    EXPECT_EQ(touch::tap(button).get(), button);
    EXPECT_EQ(callLog::lines("ActionTarget"), (std::vector<std::string>{"ActionTarget tapped"}));
}

TEST_F(Toolbar, ItemsAndTheirChangesShowOnTheNextLayoutPass) {
    Ref<Object> item = titled("First");
    show({item});
    sel::setTitle_(item, Value("Renamed"));
    // The title change is not shown yet, because no layout pass has run since it.
    EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"First"}));
    advance(0);
    EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"Renamed"}));

    // The animated setter also defers its change to the next pass, as the unchanged list on the
    // next line shows.
    sel::setItems_animated_(toolbar, Value::array({Value(titled("A")), Value(space(UIBarButtonSystemItemFlexibleSpace)), Value(titled("B"))}), true);
    EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"Renamed"}));
    advance(0);
    EXPECT_EQ(shownIn(toolbar), (std::vector<std::string>{"A", "B"}));

    // A wider bar places them again.
    sel::setFrame_(toolbar, Rect(0, 276, 568, 44));
    // After the frame change to 568 wide, the next pass places B one margin in from the new right
    // edge.
    advance(0);
    EXPECT_EQ(frameOf("B").maxX(), 568 - kMargin);

    // An empty Value clears the items, and the pass that follows removes every shown view.
    sel::setItems_(toolbar, Value());
    advance(0);
    EXPECT_TRUE(shownIn(toolbar).empty());
}

TEST_F(Toolbar, CustomViewsWidthsAndAccessibility) {
    auto spinner = UIView::make("UIView", Rect(0, 0, 20, 20));
    sel::setTag_(spinner, 7);
    Ref<Object> custom = sel::initWithCustomView_(alloc("UIBarButtonItem"), spinner);
    EXPECT_EQ(sel::customView(custom).get(), spinner.get());
    Ref<Object> refresh = sel::initWithBarButtonSystemItem_target_action_(alloc("UIBarButtonItem"), UIBarButtonSystemItemRefresh, target, sel::tapped);
    sel::setWidth_(refresh, 27);
    EXPECT_EQ(sel::width(refresh), 27);
    // The custom item's width stays 0 until it is set, and the custom view still keeps its own
    // 20-point width when laid out.
    EXPECT_EQ(sel::width(custom), 0);
    sel::setAccessibilityLabel_(refresh, Value("Reload"));
    sel::setIsAccessibilityElement_(refresh, true);
    EXPECT_EQ(sel::accessibilityLabel(refresh), Value("Reload"));
    EXPECT_TRUE(sel::isAccessibilityElement(refresh));
    show({custom, space(UIBarButtonSystemItemFlexibleSpace), refresh});
    // The custom view itself stands in the bar; the refresh item is as wide as it was told.
    EXPECT_EQ(sel::superview(spinner).get(), toolbar.get());
    EXPECT_EQ(sel::frame(spinner).x(), kMargin);
    EXPECT_EQ(sel::frame(spinner).width(), 20);
    std::vector<UIView*> views = shownViews(toolbar);
    ASSERT_EQ(views.size(), 2u);
    // The flexible space makes no view, so the only two views are the spinner, views[0], and the
    // refresh button, views[1].
    EXPECT_EQ(sel::frame(views[1]).width(), 27);
    EXPECT_EQ(sel::frame(views[1]).maxX(), 320 - kMargin);
    // The button standing for an item carries the item's accessibility label.
    EXPECT_EQ(sel::accessibilityLabel(views[1]), Value("Reload"));
}

}  // namespace
}  // namespace platform::uitest
