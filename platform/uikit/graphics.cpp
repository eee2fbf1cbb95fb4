#include "platform/uikit/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/log.h"
#include "platform/uikit/color.h"
#include "platform/uikit/image.h"
#include "platform/uikit/internal.h"
#include "platform/uikit/layer.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/view.h"

namespace platform {

namespace {

// Clamps first, so an out-of-range component saturates instead of wrapping. For 0.5, 127.5 is
// rounded away from zero to 128.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

// When data is null the context allocates and zeroes its own buffer of bytesPerRow × height bytes.
// Otherwise it writes into the caller's memory, which must outlive it.
CGContext::CGContext(std::uint8_t* data, std::size_t width, std::size_t height, std::size_t bytesPerRow, bool opaque)
    : data_(data), width_(width), height_(height), bytesPerRow_(bytesPerRow), opaque_(opaque) {
    if (!data_) {
        own_.assign(bytesPerRow_ * height_, 0);
        data_ = own_.data();
    }
    State base;
    // CoreGraphics' own space: y up from the bottom row.
    base.ctm = AffineTransform{1, 0, 0, -1, 0, static_cast<double>(height_)};
    base.clip = Rect(0, 0, static_cast<double>(width_), static_cast<double>(height_));
    states_.push_back(base);
}

// Maps rect through the current transform, intersects it with the clip, and turns it into a
// half-open pixel range clamped to the bitmap. It returns false when nothing is covered, so
// callers skip their loops.
bool CGContext::pixelBox(Rect rect, long& x0, long& y0, long& x1, long& y1) const {
    Rect device = states_.back().ctm.apply(rect);
    const Rect& clip = states_.back().clip;
    double left = std::max(device.minX(), clip.minX()), right = std::min(device.maxX(), clip.maxX());
    double top = std::max(device.minY(), clip.minY()), bottom = std::min(device.maxY(), clip.maxY());
    // A pixel is covered when its centre is.
    x0 = std::lround(std::ceil(left - 0.5));
    x1 = std::lround(std::ceil(right - 0.5));
    y0 = std::lround(std::ceil(top - 0.5));
    y1 = std::lround(std::ceil(bottom - 0.5));
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, static_cast<long>(width_));
    y1 = std::min(y1, static_cast<long>(height_));
    return x0 < x1 && y0 < y1;
}

// Source-over with a premultiplied source: each channel becomes src + dst × (1 − src alpha).
// Half-transparent red {0.5, 0, 0, 0.5} over white gives red 255 and green 128.
void CGContext::blend(std::uint8_t* pixel, const double src[4]) {
    double keep = 1 - src[3];
    for (int i = 0; i < 4; ++i) pixel[i] = toByte(src[i] + pixel[i] / 255.0 * keep);
    // An opaque context keeps alpha at 255 whatever the blend produced.
    if (opaque_) pixel[3] = 255;
}

void CGContext::fill(Rect rect, const double rgba[4]) {
    long x0, y0, x1, y1;
    if (!pixelBox(rect, x0, y0, x1, y1)) return;
    // The color's alpha is multiplied by the state's alpha and then premultiplied into the
    // channels. Red at 0.5 with a state alpha of 0.5 gives {0.25, 0, 0, 0.25}.
    double a = rgba[3] * states_.back().alpha;
    const double src[4] = {rgba[0] * a, rgba[1] * a, rgba[2] * a, a};
    for (long y = y0; y < y1; ++y)
        for (long x = x0; x < x1; ++x) blend(data_ + y * bytesPerRow_ + x * 4, src);
}

// Writes pixels outright instead of blending: transparent black, or opaque black in an opaque
// context.
void CGContext::clear(Rect rect) {
    long x0, y0, x1, y1;
    if (!pixelBox(rect, x0, y0, x1, y1)) return;
    for (long y = y0; y < y1; ++y)
        for (long x = x0; x < x1; ++x) {
            std::uint8_t* p = data_ + y * bytesPerRow_ + x * 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = opaque_ ? 255 : 0;
        }
}

// Nearest-neighbour scaling of the whole image into rect, blended source-over with the state's
// alpha applied to every premultiplied channel.
void CGContext::draw(Rect rect, const CGImage& image) {
    if (image.width == 0 || image.height == 0) return;
    Rect device = states_.back().ctm.apply(rect);
    if (device.width() <= 0 || device.height() <= 0) return;
    long x0, y0, x1, y1;
    if (!pixelBox(rect, x0, y0, x1, y1)) return;
    // The image's top row goes where the rectangle's maximum y lands.
    bool upright = states_.back().ctm.apply(Point{rect.minX(), rect.maxY()}).y <= states_.back().ctm.apply(Point{rect.minX(), rect.minY()}).y;
    double alpha = states_.back().alpha;
    for (long y = y0; y < y1; ++y) {
        // Samples at pixel centres. With a device height of 20 and an image height of 10, row 5
        // gives fy = 0.275 and image row 2. The min and max below keep edge rows inside the image.
        double fy = (y + 0.5 - device.minY()) / device.height();
        if (!upright) fy = 1 - fy;
        auto sy = std::min(image.height - 1, static_cast<std::size_t>(std::max(0.0, fy * image.height)));
        for (long x = x0; x < x1; ++x) {
            double fx = (x + 0.5 - device.minX()) / device.width();
            auto sx = std::min(image.width - 1, static_cast<std::size_t>(std::max(0.0, fx * image.width)));
            const std::uint8_t* s = &image.pixels[(sy * image.width + sx) * 4];
            const double src[4] = {s[0] / 255.0 * alpha, s[1] / 255.0 * alpha, s[2] / 255.0 * alpha, s[3] / 255.0 * alpha};
            blend(data_ + y * bytesPerRow_ + x * 4, src);
        }
    }
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() { return std::make_shared<const CGColorSpace>(); }

std::size_t CGImageGetWidth(const CGImageRef& image) { return image ? image->width : 0; }
std::size_t CGImageGetHeight(const CGImageRef& image) { return image ? image->height : 0; }

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                   std::size_t bytesPerRow, const CGColorSpaceRef& space, std::uint32_t bitmapInfo) {
    // Only 8-bit components, RGBA byte order (default or 32-bit big) and alpha last, premultiplied
    // or skipped, are accepted. Anything else gives null.
    std::uint32_t alpha = bitmapInfo & kCGBitmapAlphaInfoMask;
    std::uint32_t order = bitmapInfo & kCGBitmapByteOrderMask;
    if (bitsPerComponent != 8 || !space || width == 0 || height == 0) return nullptr;
    // The limit is compared by division, so a huge width × height cannot overflow before it is
    // checked.
    if (width > kCGBitmapMaximumPixels / height) {
        log::write("CGBitmapContextCreate: refused a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return nullptr;
    }
    if (order != kCGBitmapByteOrderDefault && order != kCGBitmapByteOrder32Big) return nullptr;
    if (alpha != kCGImageAlphaPremultipliedLast && alpha != kCGImageAlphaNoneSkipLast) return nullptr;
    // Zero means tightly packed: a width of 100 gives 400 bytes per row. A caller's smaller value
    // is refused because rows would overlap.
    if (bytesPerRow == 0) bytesPerRow = width * 4;
    if (bytesPerRow < width * 4) return nullptr;
    // A skip-last alpha makes the context opaque, so blend and clear keep alpha at 255.
    return std::make_shared<CGContext>(static_cast<std::uint8_t*>(data), width, height, bytesPerRow,
                                       alpha == kCGImageAlphaNoneSkipLast);
}

void* CGBitmapContextGetData(const CGContextRef& context) { return context ? context->data() : nullptr; }
std::size_t CGBitmapContextGetWidth(const CGContextRef& context) { return context ? context->width() : 0; }
std::size_t CGBitmapContextGetHeight(const CGContextRef& context) { return context ? context->height() : 0; }
std::size_t CGBitmapContextGetBytesPerRow(const CGContextRef& context) { return context ? context->bytesPerRow() : 0; }

// Copies row by row so row padding is dropped. With bytesPerRow 512 and width 100, 400 bytes of
// each row are copied into a tightly packed image.
CGImageRef CGBitmapContextCreateImage(const CGContextRef& context) {
    if (!context) return nullptr;
    auto image = std::make_shared<CGImage>();
    image->width = context->width();
    image->height = context->height();
    image->pixels.resize(image->width * image->height * 4);
    for (std::size_t y = 0; y < image->height; ++y)
        std::copy_n(context->data() + y * context->bytesPerRow(), image->width * 4, image->pixels.data() + y * image->width * 4);
    return image;
}

void CGContextSaveGState(const CGContextRef& context) {
    if (context) context->save();
}
void CGContextRestoreGState(const CGContextRef& context) {
    if (context) context->restore();
}
void CGContextTranslateCTM(const CGContextRef& context, double tx, double ty) {
    // Composes with the current transform, so later calls apply inside earlier ones. save and
    // restore undo this.
    if (context) context->state().ctm = context->state().ctm.translated(tx, ty);
}
void CGContextScaleCTM(const CGContextRef& context, double sx, double sy) {
    if (context) context->state().ctm = context->state().ctm.scaled(sx, sy);
}
AffineTransform CGContextGetCTM(const CGContextRef& context) { return context ? context->state().ctm : AffineTransform{}; }

// The clip can only shrink: the new rect is mapped to device space and intersected with the
// current clip. A disjoint rect leaves a zero-size clip that covers no pixels until restore.
void CGContextClipToRect(const CGContextRef& context, Rect rect) {
    if (!context) return;
    auto& state = context->state();
    Rect device = state.ctm.apply(rect);
    double left = std::max(device.minX(), state.clip.minX()), right = std::min(device.maxX(), state.clip.maxX());
    double top = std::max(device.minY(), state.clip.minY()), bottom = std::min(device.maxY(), state.clip.maxY());
    state.clip = Rect(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

void CGContextSetAlpha(const CGContextRef& context, double alpha) {
    // Replaces the alpha; it does not multiply it. renderView does the multiplying itself.
    if (context) context->state().alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContextSetRGBFillColor(const CGContextRef& context, double r, double g, double b, double a) {
    if (!context) return;
    auto& fill = context->state().fill;
    fill[0] = r, fill[1] = g, fill[2] = b, fill[3] = a;
}

// A non-UIColor sets transparent black, so a following fill leaves the pixels unchanged (dst × 1).
void CGContextSetFillColorWithColor(const CGContextRef& context, id color) {
    auto* c = as<UIColor>(color);
    if (c) CGContextSetRGBFillColor(context, c->red(), c->green(), c->blue(), c->alphaComponent());
    else CGContextSetRGBFillColor(context, 0, 0, 0, 0);
}

void CGContextFillRect(const CGContextRef& context, Rect rect) {
    if (context) context->fill(rect, context->state().fill);
}

void CGContextClearRect(const CGContextRef& context, Rect rect) {
    if (context) context->clear(rect);
}

void CGContextDrawImage(const CGContextRef& context, Rect rect, const CGImageRef& image) {
    if (context && image) context->draw(rect, *image);
}

std::size_t CGColorGetNumberOfComponents(id color) { return CGColorGetComponents(color).size(); }

// The white space gives two components, the first read through red(). Pattern gives only alpha,
// and a non-color gives none.
std::vector<double> CGColorGetComponents(id color) {
    auto* c = as<UIColor>(color);
    if (!c) return {};
    switch (c->space()) {
        case UIColor::Space::White: return {c->red(), c->alphaComponent()};
        case UIColor::Space::RGB: return {c->red(), c->green(), c->blue(), c->alphaComponent()};
        case UIColor::Space::Pattern: return {c->alphaComponent()};
    }
    return {};
}

CGColorSpaceModel CGColorGetColorSpaceModel(id color) {
    auto* c = as<UIColor>(color);
    if (!c) return kCGColorSpaceModelUnknown;
    switch (c->space()) {
        case UIColor::Space::White: return kCGColorSpaceModelMonochrome;
        case UIColor::Space::RGB: return kCGColorSpaceModelRGB;
        case UIColor::Space::Pattern: return kCGColorSpaceModelPattern;
    }
    return kCGColorSpaceModelUnknown;
}

// --- image contexts --------------------------------------------------------------------

namespace {

// One entry per Begin call. context is null when the size was zero or too large, so Begin and End
// stay paired anyway.
struct ImageContext {
    CGContextRef context;
    double scale;
};

std::vector<ImageContext>& imageContexts() {
    static std::vector<ImageContext> stack;
    return stack;
}

}  // namespace

void UIGraphicsBeginImageContextWithOptions(Size size, bool opaque, double scale) {
    uikit::detail::checkMainThread();
    // A zero, negative, NaN or infinite scale falls back to the device's screen scale.
    if (!(scale > 0) || !std::isfinite(scale)) scale = uikit::deviceTraits().screenScale;
    // Pixel size is rounded up: 10.5 × 4 points at scale 2 gives 21 × 8 pixels.
    const double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
    CGContextRef context;
    const bool unbounded = !std::isfinite(width) || !std::isfinite(height) ||
                           (width > 0 && height > 0 && width * height > static_cast<double>(kCGBitmapMaximumPixels));
    // Too large or infinite sizes get no bitmap, only a log line. Either way an entry is pushed
    // below, so End still pops the right one.
    if (unbounded) {
        log::write("UIGraphicsBeginImageContextWithOptions: no context for a size of " + std::to_string(size.width) + " x " +
                   std::to_string(size.height) + " at scale " + std::to_string(scale));
    } else if (width > 0 && height > 0) {
        const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
        context = CGBitmapContextCreate(nullptr, w, h, 8, 0, CGColorSpaceCreateDeviceRGB(),
                                        opaque ? kCGImageAlphaNoneSkipLast : kCGImageAlphaPremultipliedLast);
        // The buffer is freshly zeroed and tightly packed, so stepping by 4 from index 3 sets
        // every alpha byte to opaque.
        if (opaque)
            for (std::size_t i = 3; i < w * h * 4; i += 4) context->data()[i] = 255;
        // UIKit's space: origin at the top left, in points.
        context->state().ctm = AffineTransform::makeScale(scale, scale);
    }
    imageContexts().push_back({context, scale});
}

// Uses scale 1.0, not the device scale, so one point is one pixel.
void UIGraphicsBeginImageContext(Size size) { UIGraphicsBeginImageContextWithOptions(size, false, 1.0); }

CGContextRef UIGraphicsGetCurrentContext() {
    auto& stack = imageContexts();
    return stack.empty() ? nullptr : stack.back().context;
}

Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto& stack = imageContexts();
    if (stack.empty() || !stack.back().context) return nullptr;
    // The image carries the context's scale, so its point size matches the size passed to Begin.
    return UIImage::withCGImage(CGBitmapContextCreateImage(stack.back().context), stack.back().scale);
}

void UIGraphicsEndImageContext() {
    auto& stack = imageContexts();
    // An End without a matching Begin is ignored.
    if (!stack.empty()) stack.pop_back();
}

// --- rendering the view tree -------------------------------------------------------------

namespace {

// The layer asked to render draws even when its view is hidden, as a layer's
// snapshot does on the device; hidden views below it stay undrawn.
enum class Hidden { Drawn, Skipped };

// Draws a view and its subviews into context, each view in its own saved state. A hidden view is
// skipped unless the caller passes Drawn. Subviews always get the default, so hidden ones below
// stay undrawn. A view with alpha of zero or less is never drawn.
void renderView(UIView* view, const CGContextRef& context, Hidden hidden = Hidden::Skipped) {
    if ((view->hidden_ && hidden == Hidden::Skipped) || view->alpha_ <= 0) return;
    CGContextSaveGState(context);
    // Alpha accumulates down the tree: a 0.5 view inside a 0.5 parent draws at 0.25.
    CGContextSetAlpha(context, context->state().alpha * view->alpha_);
    Rect bounds = view->bounds_;
    // Shifting by minus the bounds origin makes a view with bounds origin (0, 30) show its content
    // scrolled up by 30 points.
    CGContextTranslateCTM(context, -bounds.origin.x, -bounds.origin.y);
    if (view->layer_ && view->layer_->masksToBounds) CGContextClipToRect(context, bounds);
    // The view's own background color wins, and the layer's is used only when the view has none.
    id background = view->backgroundColor_ ? view->backgroundColor_.get() : (view->layer_ ? view->layer_->backgroundColor.get() : nullptr);
    if (background) {
        CGContextSetFillColorWithColor(context, background);
        CGContextFillRect(context, bounds);
    }
    view->drawContent(context);
    for (const Ref<UIView>& sub : view->subviewList()) {
        CGContextSaveGState(context);
        Rect frame = sub->frameValue();
        // The parent's transform is shifted by the subview's frame origin inside a saved state, so
        // siblings do not inherit each other's offsets.
        CGContextTranslateCTM(context, frame.origin.x, frame.origin.y);
        renderView(sub.get(), context);
        CGContextRestoreGState(context);
    }
    CGContextRestoreGState(context);
}

}  // namespace

namespace uikit::detail {

// Renders the view behind layer into a context owned by someone else. A layer without a view
// delegate, a null layer or a null context draws nothing.
void renderLayer(CALayer* layer, CGContext* context) {
    if (!layer || !context) return;
    // The context is shared with its owner, who keeps it alive meanwhile.
    CGContextRef ref(std::shared_ptr<CGContext>{}, context);
    // A layer has no geometry of its own here: only a view's layer paints.
    Ref<Object> delegate = layer->delegate.lock();
    auto* view = as<UIView>(delegate.get());
    if (!view) return;
    checkMainThread();
    // Drawn makes this layer's own view paint even when hidden.
    renderView(view, ref, Hidden::Drawn);
}

}  // namespace uikit::detail
}  // namespace platform
