// The default purchase flow: switched on once with a delegate that hears of
// payments; an offer validated with StoreKit (once per product), bought, and
// its transactions matched back to it, reported and finished. StoreKit answers
// on its own threads; the delegate hears everything on the main thread.
#include <gtest/gtest.h>

#include "adlib/render/in_app_purchase.h"
#include "adlib/render/payment_transaction_observer.h"
#include "platform/foundation/error.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/frameworks/storekit.h"
#include "platform/uikit/alert_sheets.h"
#include "tests/adlib/adlib_fixture.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;

// The publisher's default purchase delegate: answers whether to start, keeps what it is paid for.
class PurchaseDelegate : public NSObject {
public:
    // Returned as the answer to shouldStartPurchaseForProductID:quantity:, so a test can make the
    // publisher decline; the declined-offer cases set it anew on each pass.
    bool startAnswer = true;
    // One entry per question, in the form "product xN": offer("gems", 2) records "gems x2", the
    // same form paymentsAdded() uses, so the two lists compare directly.
    std::vector<std::string> asked;
    // Holds each purchase object passed to userDidPayForPurchase:, keeping it alive so its
    // product, quantity and links can be read after the call.
    std::vector<Ref<Object>> paid;
    // Starts true and is ANDed with the thread check on every payment call, so a single call off
    // the main thread leaves it false for the rest of the test.
    bool paidOnMainThread = true;
};

// Registers two classes by name: one that answers both delegate selectors and records into
// PurchaseDelegate, and one that implements neither. SetUp calls it before any object of these
// classes is made.
void registerDelegates() {
    ClassBuilder<PurchaseDelegate>("TestPurchaseDelegate", "NSObject")
        .method(sel::shouldStartPurchaseForProductID_quantity_,
                [](id self, Value productID, long long quantity) {
                    as<PurchaseDelegate>(self)->asked.push_back(productID.string() + " x" + std::to_string(quantity));
                    return as<PurchaseDelegate>(self)->startAnswer;
                })
        .method(sel::userDidPayForPurchase_, [](id self, id purchase) {
            auto* delegate = as<PurchaseDelegate>(self);
            delegate->paid.emplace_back(purchase);
            // Checked on each call rather than once, so that every payment delivered counts, not
            // just the first.
            delegate->paidOnMainThread = delegate->paidOnMainThread && NSThread::isMainThread();
        });
    // Implements nothing: cannot be told of a payment.
    ClassBuilder<NSObject>("TestSilentPurchaseDelegate", "NSObject");
}

class DefaultPurchaseFlow : public ::testing::Test {
protected:
    void SetUp() override {
        registerDelegates();
        delegate = as<PurchaseDelegate>(newObject("TestPurchaseDelegate"));
        observer = YBXPaymentTransactionObserver::sharedInstance();
        // Enabling goes through the YBXDefaultInAppPurchase class, while the tests read and
        // re-enable through the shared observer; the first test shows both reach the same state.
        sel::enableDefaultPurchaseFlowWithDelegate_(objc_getClass("YBXDefaultInAppPurchase"), delegate.get());
    }

    // Builds a purchase with no reporting URL formats and hands it to the shared observer, which
    // asks the delegate and then either validates the product or buys it.
    Ref<YBXInAppPurchase> offer(const char* productID, long long quantity = 1) {
        Ref<YBXInAppPurchase> purchase = as<YBXInAppPurchase>(sel::initWithProductID_quantity_reportingURLStringFormats_(
            alloc("YBXInAppPurchase"), Value(productID), quantity, Value(Value::Array{})));
        sel::didReceiveInAppPurchase_(observer, purchase.get());
        return purchase;
    }
    // Until StoreKit's answers to products requests have been handled on the main thread.
    void settle() {
        // Each products request delegate leaves activeProductsRequestDelegates_ once its answer is
        // handled on the main thread, so an empty list means every outstanding answer is done; the
        // real-time bound keeps a lost answer from hanging the test.
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return observer->activeProductsRequestDelegates_.empty(); }, platform::testing::kRealTimeBound));
    }
    // Renders each payment the queue received as "product xN", in the order they were added.
    static std::vector<std::string> paymentsAdded() {
        std::vector<std::string> texts;
        for (const Ref<Object>& payment : SKPaymentQueue::defaultQueue()->addedPayments())
            texts.push_back(sel::productIdentifier(payment.get()).string() + " x" + std::to_string(sel::quantity(payment.get())));
        return texts;
    }
    // Counts only visible alerts with the unavailable-product title and message, a single "OK"
    // button and no delegate, so any other alert on screen is ignored.
    static std::size_t alertsShown() {
        std::size_t shown = 0;
        for (const Ref<UIAlertView>& alert : UIAlertView::visibleAlerts())
            if (alert->title_ == Value(kYBXUnavailableProductTitle) && alert->message_ == Value(kYBXUnavailableProductMessage) &&
                alert->buttonTitles_ == std::vector<Value>{Value("OK")} && !alert->delegate_.lock())
                ++shown;
        return shown;
    }
    // The fake StoreKit calls the observer off the main thread; runDue then runs the work the
    // observer queued on the main run loop, so delegate calls and finishes are visible before the
    // next check.
    void deliver(const std::vector<Ref<SKPaymentTransaction>>& transactions) {
        Value::Array list;
        for (const auto& t : transactions) list.emplace_back(t.get());
        storekit::deliverTransactions(Value(std::move(list)));
        RunLoop::main().runDue();  // the observer moved them to the main thread
    }

    AdLibEnvironment env;
    Ref<PurchaseDelegate> delegate;
    // Points at the shared instance and is not owned by the fixture.
    YBXPaymentTransactionObserver* observer = nullptr;
};

TEST_F(DefaultPurchaseFlow, IsOnOnceOnlyForADelegateThatCanBePaid) {
    EXPECT_TRUE(sel::isDefaultPurchaseFlowEnabled(observer));
    // One queue observer after SetUp; enabling a second time must not add another.
    EXPECT_EQ(SKPaymentQueue::defaultQueue()->observerCount(), 1u);
    sel::enableDefaultPurchaseFlowWithDelegate_(observer, delegate.get());
    EXPECT_EQ(SKPaymentQueue::defaultQueue()->observerCount(), 1u);

    // Disabling through the class clears the flag and the delegate and removes the queue observer.
    sel::disableDefaultPurchaseFlow(objc_getClass("YBXDefaultInAppPurchase"));
    EXPECT_FALSE(sel::isDefaultPurchaseFlowEnabled(observer));
    EXPECT_FALSE(sel::defaultInAppPurchaseDelegate(observer));
    EXPECT_EQ(SKPaymentQueue::defaultQueue()->observerCount(), 0u);

    // This object answers neither delegate selector; enabling with it leaves the flow off and adds
    // no queue observer.
    Ref<Object> silent = newObject("TestSilentPurchaseDelegate");
    sel::enableDefaultPurchaseFlowWithDelegate_(observer, silent.get());
    EXPECT_FALSE(sel::isDefaultPurchaseFlowEnabled(observer));
    EXPECT_EQ(SKPaymentQueue::defaultQueue()->observerCount(), 0u);
}

TEST_F(DefaultPurchaseFlow, AProductIsValidatedOnceThenBought) {
    offer("gems", 2);
    EXPECT_EQ(delegate->asked, std::vector<std::string>{"gems x2"});
    // The fake StoreKit keeps the identifier array of every started products request: one request
    // here, asking only about "gems".
    ASSERT_EQ(storekit::startedProductsRequests().size(), 1u);
    EXPECT_EQ(storekit::startedProductsRequests()[0], Value::array({Value("gems")}));
    EXPECT_TRUE(paymentsAdded().empty());  // not before StoreKit has answered
    settle();
    EXPECT_EQ(paymentsAdded(), std::vector<std::string>{"gems x2"});
    EXPECT_TRUE(observer->activeProductsRequestDelegates_.empty());

    // Known valid now: bought without asking StoreKit again.
    offer("gems", 1);
    // "gems" was cached as valid by the first answer, so the second offer is bought at once: no
    // new request and no settle() needed.
    EXPECT_EQ(storekit::startedProductsRequests().size(), 1u);
    EXPECT_EQ(paymentsAdded(), (std::vector<std::string>{"gems x2", "gems x1"}));
    EXPECT_EQ(alertsShown(), 0u);
}

TEST_F(DefaultPurchaseFlow, DeclinedInvalidOrUnvalidatedOffersReportAndAlert) {
    // status is the purchaseStatus_ the offer must end with; logged says whether the configuration
    // message must appear in the log.
    struct Case {
        const char* name;
        bool publisherStarts;
        bool invalid;
        bool requestFails;
        long long status;
        bool logged;
    } cases[] = {
        {"the publisher declines", false, false, false, 0, false},
        {"StoreKit does not know the product", true, true, false, 3, true},
        {"the products request fails", true, false, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so log::contains sees only this case's output.
        platform::log::clear();
        delegate->startAnswer = c.publisherStarts;
        // An empty set is passed explicitly so a case does not inherit the previous case's invalid
        // product.
        storekit::setInvalidProductIdentifiers(c.invalid ? std::set<std::string>{"coins"} : std::set<std::string>{});
        storekit::setProductsRequestsFail(c.requestFails);
        // Earlier cases' alerts may still be visible, so each case expects exactly one more than
        // it started with.
        const std::size_t alertsBefore = alertsShown();
        Ref<YBXInAppPurchase> purchase = offer("coins");
        settle();
        // Declining ends at 0, while an unknown product or a failed request both end at 3 and also
        // log.
        EXPECT_EQ(purchase->purchaseStatus_, c.status);
        EXPECT_EQ(alertsShown(), alertsBefore + 1);
        EXPECT_EQ(platform::log::contains(
                      "<Orvane> \"coins\" is not a valid product ID or could not be validated. Verify your ad configuration."),
                  c.logged);
        EXPECT_TRUE(paymentsAdded().empty());
    }
    // Being a set, it holds "coins" once however many cases marked it.
    EXPECT_EQ(observer->invalidProducts_, std::set<std::string>{"coins"});
}

TEST_F(DefaultPurchaseFlow, APurchasedTransactionReachesThePublisherAndIsFinishedOnce) {
    // Two offers for the same product with different quantities, so matching must use the quantity
    // too.
    Ref<YBXInAppPurchase> first = offer("gems", 2);
    Ref<YBXInAppPurchase> second = offer("gems", 3);
    settle();
    ASSERT_EQ(paymentsAdded().size(), 2u);

    // StoreKit reports the second one: it is matched by product and quantity.
    deliver({storekit::makeTransaction(SKPaymentTransactionStatePurchased, "gems", 3),
             storekit::makeTransaction(SKPaymentTransactionStatePurchasing, "gems", 2)});
    // Only the purchased transaction reaches the delegate; the one still purchasing is ignored.
    ASSERT_EQ(delegate->paid.size(), 1u);
    EXPECT_TRUE(delegate->paidOnMainThread);
    Ref<Object> paid = delegate->paid[0];
    EXPECT_EQ(sel::productID(paid.get()), Value("gems"));
    EXPECT_EQ(sel::quantity(paid.get()), 3);
    EXPECT_EQ(sel::inAppPurchase(paid.get()).get(), second.get());
    // The offer for quantity 2 stays waiting, since its transaction has not completed.
    ASSERT_EQ(observer->activeInAppPurchases_.size(), 1u);
    EXPECT_EQ(observer->activeInAppPurchases_[0].get(), first.get());
    // Open until the publisher has delivered.
    EXPECT_TRUE(SKPaymentQueue::defaultQueue()->finishedTransactions().empty());

    // Called twice on purpose: only one finish reaches the queue, the offer becomes status 1, and
    // the paid object drops its links to the transaction and the offer.
    sel::finishTransaction(paid.get());
    sel::finishTransaction(paid.get());
    EXPECT_EQ(SKPaymentQueue::defaultQueue()->finishedTransactions().size(), 1u);
    EXPECT_EQ(second->purchaseStatus_, 1);
    EXPECT_FALSE(sel::paymentTransaction(paid.get()));
    EXPECT_FALSE(sel::inAppPurchase(paid.get()));
}

TEST_F(DefaultPurchaseFlow, FailedTransactionsReportCancelOrErrorAndAreFinished) {
    Ref<YBXInAppPurchase> cancelled = offer("gems", 1);
    Ref<YBXInAppPurchase> failed = offer("gems", 2);
    settle();
    // A cancellation error in SKErrorDomain against a different code in the same domain, to tell
    // cancel from failure.
    Ref<NSError> userCancelled = NSError::errorWithDomain(SKErrorDomain, SKErrorPaymentCancelled, Value::Dictionary{});
    Ref<NSError> other = NSError::errorWithDomain(SKErrorDomain, 0, Value::Dictionary{});
    deliver({storekit::makeTransaction(SKPaymentTransactionStateFailed, "gems", 1, userCancelled.get()),
             storekit::makeTransaction(SKPaymentTransactionStateFailed, "gems", 2, other.get()),
             storekit::makeTransaction(SKPaymentTransactionStateRestored, "gems", 1),
             storekit::makeTransaction(SKPaymentTransactionStateDeferred, "gems", 1)});
    // A cancelled payment ends at 2, any other failure at 0.
    EXPECT_EQ(cancelled->purchaseStatus_, 2);
    EXPECT_EQ(failed->purchaseStatus_, 0);
    EXPECT_EQ(SKPaymentQueue::defaultQueue()->finishedTransactions().size(), 2u);  // restored and deferred are the publisher's
    // Both failed offers leave the waiting list, and neither reaches the delegate.
    EXPECT_TRUE(observer->activeInAppPurchases_.empty());
    EXPECT_TRUE(delegate->paid.empty());
}

TEST_F(DefaultPurchaseFlow, ATransactionWithoutAWaitingOfferGetsAFreshOne) {
    // No offer is waiting for "orphan", so the observer builds one from the transaction itself:
    // its product, its quantity and no reporting formats.
    deliver({storekit::makeTransaction(SKPaymentTransactionStatePurchased, "orphan", 4)});
    ASSERT_EQ(delegate->paid.size(), 1u);
    Ref<Object> purchase = sel::inAppPurchase(delegate->paid[0].get());
    ASSERT_TRUE(purchase);
    EXPECT_EQ(sel::productID(purchase.get()), Value("orphan"));
    EXPECT_EQ(sel::quantity(purchase.get()), 4);
    EXPECT_EQ(sel::reportingURLStringFormats(purchase.get()), Value(Value::Array{}));
}

TEST(ProductsRequestDelegate, LetsGoOfItsRequestWhenDestroyed) {
    AdLibEnvironment env;
    int calls = 0;
    Ref<Object> request;
    {
        // Made inside a scope so the delegate is destroyed before the checks below, while request
        // outlives it.
        Ref<YBXProductsRequestDelegate> delegate =
            YBXProductsRequestDelegate::make(Value::array({Value("x")}), [&](YBXProductsRequestDelegate*, Value, Value) { ++calls; });
        ASSERT_TRUE(delegate);
        request = delegate->productsRequest_;
        EXPECT_EQ(sel::delegate(request.get()).get(), delegate.get());
    }
    // After destruction the request no longer names a delegate and was cancelled, so a late answer
    // cannot reach the freed delegate; the callback never ran.
    EXPECT_FALSE(sel::delegate(request.get()));
    EXPECT_TRUE(as<SKProductsRequest>(request.get())->cancelled_);
    // Without a callback, make returns nothing.
    EXPECT_FALSE(YBXProductsRequestDelegate::make(Value::array({Value("x")}), nullptr));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace adlib
