/*
 * Routes MRAID requests posted by a creative to handler methods and on to the opener. The class's
 * action table sends every "mraid" note to didReceiveMRAIDNotification, which reads the note's "a"
 * parameter and invokes the matching action method by selector. Resize parameters are parsed into
 * a YBXMRAIDResizeProperties object and passed to the opener, which is held with a strong
 * reference. Picture requests start a YBXMRAIDPicture that stays in pendingPictureDownloads_ until
 * its delegate reports success or failure. Calendar requests pass the note's parameters unchanged
 * to the opener.
 */
#include "adlib/render/mraid_pmsg_handler.h"

#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/foundation/utilities.h"
#include "adlib/render/mraid_picture.h"
#include "platform/foundation/format.h"
#include "platform/foundation/ns_string.h"

namespace adlib {

namespace {

// as<> yields null for an object of another class; actionResize tests the result because its init
// can return nil.
YBXMRAIDPMSGHandler* handlerOf(id self) { return as<YBXMRAIDPMSGHandler>(self); }
YBXMRAIDResizeProperties* propertiesOf(id self) { return as<YBXMRAIDResizeProperties>(self); }

// The note's parameters from a handler argument {"webView", "note"}.
Value parametersOf(const Value& argument) {
    // A missing note or an object of another class gives an empty dictionary, so every later
    // lookup reads nil instead of failing.
    auto* note = argument["note"].objectAs<YBXNotification>();
    return note ? note->parameters() : Value(Value::Dictionary{});
}

// Maps each MRAID sub-action name to the selector that didReceiveMRAIDNotification invokes for it.
const Value& subActionSelectorDictionary() {
    // Allocated once and never deleted, so the table stays valid even during static destruction.
    static const Value* table = new Value{{"resize", Value("actionResize:")},
                                          {"storePicture", Value("actionStorePicture:")},
                                          {"createCalendarEvent", Value("actionCreateCalendarEvent:")}};
    return *table;
}

// Sent only when the opener has it, so that an opener without MRAID support is left alone.
template <class... A>
void tellOpener(id opener, const Sel<void(id, A...)>& selector, A... arguments) {
    // A null opener, such as one that has been released, receives nothing.
    if (opener && respondsToSelector(opener, selector.name)) selector(opener, arguments...);
}

}  // namespace

// --- YBXMRAIDResizeProperties -----------------------------------------------------------------------

long long YBXMRAIDResizeProperties::customClosePositionFromString(const Value& text) {
    // The array index is the value returned, so the order must match the position constants; for
    // example, "center" returns 3.
    static const char* const positions[] = {"top-right", "top-center", "top-left", "center", "bottom-right", "bottom-center", "bottom-left"};
    // Non-string and unknown texts both fall back to top-right.
    if (!text.isString()) return YBXMRAIDCustomClosePositionTopRight;
    for (long long i = 0; i < static_cast<long long>(std::size(positions)); ++i)
        if (text.string() == positions[i]) return i;
    return YBXMRAIDCustomClosePositionTopRight;
}

bool YBXMRAIDResizeProperties::setUp(const Value& parameters) {
    // All six keys are required: if any is nil, setUp fails and the registered init returns nil.
    // The values are not range-checked here; resizeWebView bounds them.
    for (const char* key : {"width", "height", "offsetX", "offsetY", "customClosePosition", "allowOffscreen"})
        if (parameters[key].isNil()) return false;
    size_ = Size{parameters["width"].doubleValue(), parameters["height"].doubleValue()};
    offset_ = Point{parameters["offsetX"].doubleValue(), parameters["offsetY"].doubleValue()};
    customClosePosition_ = customClosePositionFromString(parameters["customClosePosition"]);
    allowOffscreen_ = parameters["allowOffscreen"].boolValue();
    return true;
}

// --- YBXMRAIDPMSGHandler ----------------------------------------------------------------------------

void YBXMRAIDPMSGHandler::didReceiveMRAIDNotification(const Value& argument) {
    // A missing "a" becomes "", which is not in the table, so action is nil and the note is
    // ignored, as is any unlisted sub-action.
    const Value& action = subActionSelectorDictionary()[parametersOf(argument)["a"].stringOr("")];
    if (!action.isString()) return;
    // Keeps the handler alive for the whole dispatched action, even if that action's work drops
    // the last other reference.
    Ref<YBXMRAIDPMSGHandler> protector(this);
    // The whole argument is passed on, so each action extracts the note's parameters again with
    // parametersOf.
    InvokeSelectorWithObject(this, sel_registerName(action.string()), argument);
}

void YBXMRAIDPMSGHandler::actionResize(const Value& argument) {
    // If a key is missing, init returns nil, resize is null, and size and offset stay zero;
    // resizeWebView then refuses the zero width as out of bounds.
    Ref<Object> properties = sel::initWithDictionary_(alloc("YBXMRAIDResizeProperties"), parametersOf(argument));
    auto* resize = propertiesOf(properties.get());
    const Size size = resize ? resize->size_ : Size{};
    const Point offset = resize ? resize->offset_ : Point{};
    // The close region's place and the offscreen rule go along when the opener takes them.
    id opener = opener_.get();
    // The four-argument selector is preferred. Otherwise the opener's two-argument form applies
    // top-right and allows offscreen.
    if (opener && respondsToSelector(opener, sel::openWebAppWithSize_offset_customClosePosition_allowOffscreen_.name))
        sel::openWebAppWithSize_offset_customClosePosition_allowOffscreen_(
            opener, size, offset, resize ? resize->customClosePosition_ : YBXMRAIDCustomClosePositionTopRight, resize && resize->allowOffscreen_);
    else
        tellOpener(opener, sel::openWebAppWithSize_offset_, size, offset);
}

void YBXMRAIDPMSGHandler::actionStorePicture(const Value& argument) {
    const Value text = parametersOf(argument)["iurl"];
    // A non-string "iurl" or an unparsable URL gives a null url and nothing happens.
    Ref<NSURL> url = text.isString() ? NSURL::URLWithString(text.string()) : nullptr;
    // Only pictures from the web: a creative must not make the library read local files.
    if (!url || url->host().empty()) return;
    const std::string scheme = lowercaseString(url->scheme());
    if (scheme != "http" && scheme != "https") return;
    const std::string key = url->absoluteString();
    // The absolute URL string is the key. Asking again for a URL that is still pending does
    // nothing.
    if (pendingPictureDownloads_.contains(key)) return;
    // One question at a time: a creative asking on and on would pile alert upon alert.
    for (const auto& [asked, pending] : pendingPictureDownloads_) {
        auto* earlier = as<YBXMRAIDPicture>(pending.get());
        if (!earlier || !earlier->isAskingUser()) continue;
        pubLog(format("Dropped the ad's request to store %@: it waits for the user's answer about %@.", Value(key), Value(asked)));
        return;
    }
    Ref<Object> picture = sel::initWithPictureURL_(alloc("YBXMRAIDPicture"), url.get());
    // If the picture's init fails, nothing is recorded.
    if (!picture) return;
    // The delegate and the pending entry are set before storeInPhotoAlbum, so a callback that
    // arrives during that call still finds the entry to erase.
    sel::setDelegate_(picture.get(), this);
    pendingPictureDownloads_[key] = picture;
    sel::storeInPhotoAlbum(picture.get());
}

void YBXMRAIDPMSGHandler::actionCreateCalendarEvent(const Value& argument) {
    // The parameters go unchecked; the opener parses them into calendar properties and drops them
    // if they are invalid.
    tellOpener(opener_.get(), sel::openCalendarWithDictionary_, parametersOf(argument));
}

void YBXMRAIDPMSGHandler::pictureEnded(NSURL* url) {
    // Both the success and the failure callbacks end here. This frees the URL to be asked for
    // again and lifts the one-question rule. A null url leaves the entry in place.
    if (url) pendingPictureDownloads_.erase(url->absoluteString());
}

void registerMRAIDPMSGHandlerClasses() {
    ClassBuilder<YBXMRAIDResizeProperties>("YBXMRAIDResizeProperties", "NSObject")
        .method(sel::initWithDictionary_,
                [](id self, Value parameters) { return propertiesOf(self)->setUp(parameters) ? Ref<Object>(self) : nullptr; })
        .classMethod(sel::customClosePositionFromString_,
                     [](id, Value text) { return YBXMRAIDResizeProperties::customClosePositionFromString(text); })
        .getter<&YBXMRAIDResizeProperties::size_>(sel::size)
        .getter<&YBXMRAIDResizeProperties::offset_>(sel::offset)
        .getter<&YBXMRAIDResizeProperties::customClosePosition_>(sel::customClosePosition)
        .getter<&YBXMRAIDResizeProperties::allowOffscreen_>(sel::allowOffscreen);

    ClassBuilder<YBXMRAIDPMSGHandler>("YBXMRAIDPMSGHandler", "YBXPMSGHandler")
        .protocol("YBXMRAIDPictureDelegate")
        .classMethod(sel::actionSelectorDictionary, [](id) { return Value{{"mraid", Value("didReceiveMRAIDNotification:")}}; })
        .method(sel::initWithOpener_,
                [](id self, id opener) {
                    // Takes the table from the object's own class, so a subclass overriding
                    // actionSelectorDictionary gets its own routing.
                    Ref<Object> made = sel::initWithActionSelectorDictionary_(self, sel::actionSelectorDictionary(object_getClass(self)));
                    // The opener is retained strongly for the handler's lifetime.
                    if (YBXMRAIDPMSGHandler* handler = handlerOf(made.get())) handler->opener_ = Ref<Object>(opener);
                    return made;
                })
        .method(sel::opener, [](id self) { return handlerOf(self)->opener_; })
        .method(sel::pendingPictureDownloads,
                [](id self) {
                    Value::Dictionary pending;
                    // Returns a snapshot keyed by URL string; later changes to the map do not
                    // affect it.
                    for (const auto& [url, picture] : handlerOf(self)->pendingPictureDownloads_) pending[url] = Value(picture.get());
                    return Value(std::move(pending));
                })
        .method(sel::didReceiveMRAIDNotification_, [](id self, Value argument) { handlerOf(self)->didReceiveMRAIDNotification(argument); })
        .method(sel::actionResize_, [](id self, Value argument) { handlerOf(self)->actionResize(argument); })
        .method(sel::actionStorePicture_, [](id self, Value argument) { handlerOf(self)->actionStorePicture(argument); })
        .method(sel::actionCreateCalendarEvent_, [](id self, Value argument) { handlerOf(self)->actionCreateCalendarEvent(argument); })
        .method(sel::MRAIDPicture_didStorePictureWithURL_, [](id self, id, NSURL* url) { handlerOf(self)->pictureEnded(url); })
        .method(sel::MRAIDPicture_failedToStorePictureWithURL_message_,
                [](id self, id, NSURL* url, Value) { handlerOf(self)->pictureEnded(url); });
}

}  // namespace adlib
