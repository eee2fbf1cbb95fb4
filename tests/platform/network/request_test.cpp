/*
 * Exercises the request and response types: request defaults, header fields matched without regard
 * to case, and copies that keep their own state. It also covers response properties taken from
 * headers, such as MIME type, text encoding and expected length, and the ordering, spelling and
 * joining rules of HeaderFields on a large set of fields.
 */
#include "platform/network/response.h"

#include <gtest/gtest.h>

#include "platform/testing/test_environment.h"

namespace platform {
namespace {

TEST(NSURLRequest, DefaultsAndHeadersWithoutRegardToCase) {
    testing::TestEnvironment env;
    auto url = NSURL::URLWithString("http://127.0.0.1/ad");
    auto request = NSMutableURLRequest::requestWithURL(url.get());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->HTTPMethod(), "GET");
    EXPECT_EQ(request->cachePolicy(), NSURLRequestUseProtocolCachePolicy);
    // The default timeout is 60 seconds when none is given.
    EXPECT_EQ(request->timeoutInterval(), 60);
    EXPECT_TRUE(request->HTTPShouldHandleCookies());
    EXPECT_EQ(request->mainDocumentURL(), nullptr);

    request->setValueForHTTPHeaderField(std::string("ua/1"), "User-Agent");
    // The second spelling replaces the value but not the name; allHTTPHeaderFields still shows
    // "User-Agent".
    request->setValueForHTTPHeaderField(std::string("ua/2"), "user-agent");
    request->setValueForHTTPHeaderField(std::string("5"), "Content-Length");
    ASSERT_NE(request->valueForHTTPHeaderField("USER-AGENT"), nullptr);
    EXPECT_EQ(*request->valueForHTTPHeaderField("USER-AGENT"), "ua/2");
    EXPECT_EQ(request->allHTTPHeaderFields(),
              Value(Value::Dictionary{{"User-Agent", Value("ua/2")}, {"Content-Length", Value("5")}}));
    // A null value removes the field, whatever spelling is used to name it.
    request->setValueForHTTPHeaderField(nullptr, "content-length");
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Length"), nullptr);

    request->setHTTPMethod("POST");
    request->setHTTPBody(Data{'a', 'b'});
    request->setCachePolicy(NSURLRequestReloadIgnoringLocalCacheData);
    request->setMainFrame(true);
    // A copy taken before the PUT keeps POST, the body, the cache policy and the main-frame flag.
    auto copy = request->mutableCopy();
    request->setHTTPMethod("PUT");
    EXPECT_EQ(copy->HTTPMethod(), "POST");
    EXPECT_EQ(copy->HTTPBody(), (Data{'a', 'b'}));
    EXPECT_EQ(copy->cachePolicy(), NSURLRequestReloadIgnoringLocalCacheData);
    EXPECT_TRUE(copy->isMainFrame());
    EXPECT_NE(as<NSMutableURLRequest>(copy.get()), nullptr);
}

TEST(NSHTTPURLResponse, ReadsItsHeaderFields) {
    testing::TestEnvironment env;
    HeaderFields headers;
    // The mixed-case type reads back as MIME type "text/html", with "utf-8" split off as the text
    // encoding; "12" becomes the expected length.
    std::string type = "Text/HTML; charset=utf-8", length = "12", kestra = "banner";
    headers.set("Content-Type", &type);
    headers.set("Content-Length", &length);
    headers.set("X-Kestra-Type", &kestra);
    auto response = NSHTTPURLResponse::make(NSURL::URLWithString("http://h/a").get(), 404, headers);
    EXPECT_EQ(response->statusCode(), 404);
    EXPECT_EQ(response->MIMEType(), "text/html");
    EXPECT_EQ(response->textEncodingName(), "utf-8");
    EXPECT_EQ(response->expectedContentLength(), 12);
    ASSERT_NE(response->valueForHTTPHeaderField("x-kestra-type"), nullptr);
    EXPECT_EQ(*response->valueForHTTPHeaderField("x-kestra-type"), "banner");
    EXPECT_EQ(response->allHeaderFields()["X-Kestra-Type"], Value("banner"));
    EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(404), "not found");
    // 299 has no text of its own and is expected to read as the generic text for its class,
    // "success".
    EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(299), "success");

    // A response of unknown length reports -1.
    auto plain = NSURLResponse::make(nullptr, "image/png", NSURLResponseUnknownLength, "");
    EXPECT_EQ(plain->expectedContentLength(), -1);
    auto cached = NSCachedURLResponse::make(response.get(), Data{'x'});
    EXPECT_EQ(cached->response(), response.get());
    EXPECT_EQ(cached->data(), Data{'x'});
}

// Each field keeps its first spelling and its place, a repeated name is joined
// as the platform shows it, and every one is found without regard to case,
// also after one before it was removed. (How the cost grows with the number of
// fields is measured in bench/.)
TEST(HeaderFields, ManyFieldsKeepTheirOrderSpellingAndRepeats) {
    constexpr int kFields = 500;
    HeaderFields fields;
    // 500 fields plus two spellings of Set-Cookie, which merge into one field kept under its first
    // spelling.
    for (int i = 0; i < kFields; ++i) fields.add("X-Field-" + std::to_string(i), std::to_string(i));
    fields.add("Set-Cookie", "a=1");
    fields.add("set-cookie", "b=2");
    // Every field from `first` on is found by another spelling, with its own value.
    auto expectFoundFrom = [&](int first) {
        for (int i = first; i < kFields; ++i) {
            const std::string* found = fields.find("x-FIELD-" + std::to_string(i));
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, std::to_string(i));
        }
    };
    expectFoundFrom(0);
    ASSERT_NE(fields.find("SET-COOKIE"), nullptr);
    EXPECT_EQ(*fields.find("SET-COOKIE"), "a=1, b=2");

    // Removing one keeps the others findable and in order.
    fields.set("x-field-5", nullptr);
    EXPECT_EQ(fields.find("X-Field-5"), nullptr);
    expectFoundFrom(6);
    const Value::Dictionary all = fields.dictionary().dictionary();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kFields));
    EXPECT_EQ(all.begin()->first, "X-Field-0");
    // Fifth after the first is X-Field-6, since X-Field-5 was removed and the rest keep their
    // order.
    EXPECT_EQ((all.begin() + 5)->first, "X-Field-6");
    EXPECT_EQ((all.end() - 1)->first, "Set-Cookie");
}

}  // namespace
}  // namespace platform
