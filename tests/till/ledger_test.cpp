#include "till/ledger.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>

#include "tests/till/till_test_support.h"
#include "till/currency_text.h"

namespace till {
namespace {

using till_test::C;
using till_test::kMax;

// The counters are 16 bits wide, so 32767 is the last value one can hold and the next increment
// has to be refused.
constexpr std::int16_t kCounterMax = std::numeric_limits<std::int16_t>::max();

class LedgerTest : public ::testing::Test {
protected:
    TillState state;
    const CurrencyFormat dollars{BuiltInDollarLocale()};
};

// Field by field: the other tests build their expected records from a fresh
// TillState, so its starting values are pinned here and nowhere else.
TEST_F(LedgerTest, StartsAllZeroWithNoOpenOrder) {
    // Pointers to members let one loop read each counter and name it on failure. The list is kept
    // by hand: a counter added to TillState is checked here only once it has a row.
    const std::pair<const char*, std::int16_t TillState::*> counters[] = {
        {"intEntryError", &TillState::intEntryError},
        {"intCustomerCount", &TillState::intCustomerCount},
        {"intUnitCount", &TillState::intUnitCount},
        {"intDvdRegular", &TillState::intDvdRegular},
        {"intVcrRegular", &TillState::intVcrRegular},
        {"intDvdNewRelease", &TillState::intDvdNewRelease},
        {"intVcrNewRelease", &TillState::intVcrNewRelease},
        {"intMemberCount", &TillState::intMemberCount},
    };
    for (const auto& [name, counter] : counters) {
        EXPECT_EQ(state.*counter, 0) << name;
    }
    EXPECT_EQ(state.curTotalAmount.Count(), 0);
    EXPECT_EQ(state.curRunningTotal.Count(), 0);
    EXPECT_FALSE(HasOpenOrder(state));
}

TEST_F(LedgerTest, PricesTheFourKindsForMembersAndOthers) {
    struct Case {
        MovieFormat format;
        bool newRelease;
        std::int64_t unit, memberDiscount;
        std::int16_t TillState::*counter;
    };
    // The discount is a tenth of the unit price: a new DVD at 30000 costs a member 30000 - 3000 =
    // 27000, and anyone else the full 30000.
    const Case cases[] = {
        {MovieFormat::DVD, true, 30000, 3000, &TillState::intDvdNewRelease},
        {MovieFormat::DVD, false, 25000, 2500, &TillState::intDvdRegular},
        {MovieFormat::VCR, true, 20000, 2000, &TillState::intVcrNewRelease},
        {MovieFormat::VCR, false, 18000, 1800, &TillState::intVcrRegular},
    };
    for (const Case& c : cases) {
        for (const bool member : {true, false}) {
            // A fresh record for each combination, not the fixture's state, so that the counts of
            // exactly one item are expected below.
            TillState s;
            const ItemCharge charge = PriceItem(s, c.format, c.newRelease, member, dollars);
            const std::int64_t discount = member ? c.memberDiscount : 0;
            EXPECT_EQ(charge, (ItemCharge{C(c.unit), C(discount), C(c.unit - discount)}))
                << c.unit << " member=" << member;
            // Only the kind counter, the unit count and the order total may differ from a fresh
            // record. The customer and member counts and the running total must wait for
            // CompleteOrder.
            TillState expected;
            expected.*c.counter = 1;
            expected.intUnitCount = 1;
            expected.curTotalAmount = C(c.unit - discount);
            EXPECT_EQ(s, expected) << c.unit << " member=" << member;
            EXPECT_TRUE(HasOpenOrder(s));
        }
    }
}

TEST_F(LedgerTest, PricesAtThePrecisionTheLocaleShows) {
    const auto yen = test_locales::Installed("ja_JP.UTF-8");
    QUENNET_REQUIRE(yen, test_locales::MissingMessage("ja_JP.UTF-8"));
    // 2.50 shows as 3 with no decimal places; a tenth of 3 shows as 0.
    const ItemCharge charge = PriceItem(state, MovieFormat::DVD, false, true, CurrencyFormat(*yen));
    EXPECT_EQ(charge, (ItemCharge{C(30000), C(0), C(30000)}));
}

TEST_F(LedgerTest, CompletesAMemberOrderOfTwoItems) {
    PriceItem(state, MovieFormat::DVD, true, true, dollars);
    PriceItem(state, MovieFormat::VCR, false, true, dollars);
    // 30000 - 3000 = 27000 for the DVD and 18000 - 1800 = 16200 for the cassette make 43200.
    EXPECT_EQ(state.curTotalAmount, C(43200));
    EXPECT_EQ(state.intUnitCount, 2);
    EXPECT_EQ(state.intDvdNewRelease, 1);
    EXPECT_EQ(state.intVcrRegular, 1);

    CompleteOrder(state, true);
    // Starting from a fresh record states the reset as well: whatever is not set here, such as the
    // unit count and the order total, must be back at zero.
    TillState expected;
    expected.intMemberCount = 1;
    expected.intCustomerCount = 1;
    expected.curRunningTotal = C(43200);
    EXPECT_EQ(state, expected);
    EXPECT_FALSE(HasOpenOrder(state));
}

// One item of every kind, so that a counter CompleteOrder forgot to reset
// would still stand afterwards.
TEST_F(LedgerTest, CompletingResetsEveryOrderCounter) {
    for (const MovieFormat format : {MovieFormat::DVD, MovieFormat::VCR}) {
        for (const bool newRelease : {true, false}) {
            PriceItem(state, format, newRelease, false, dollars);
        }
    }
    CompleteOrder(state, false);
    TillState expected;
    expected.intCustomerCount = 1;
    expected.curRunningTotal = C(30000 + 25000 + 20000 + 18000);
    EXPECT_EQ(state, expected);
}

TEST_F(LedgerTest, OrdersAccumulateIntoTheRun) {
    PriceItem(state, MovieFormat::DVD, false, false, dollars);
    CompleteOrder(state, false);
    PriceItem(state, MovieFormat::VCR, true, true, dollars);
    CompleteOrder(state, true);
    EXPECT_EQ(state.intMemberCount, 1);
    EXPECT_EQ(state.intCustomerCount, 2);
    // The first order is undiscounted at 25000; the second is a member's, 20000 - 2000 = 18000.
    // Together they make 43000, from two customers of whom one is a member.
    EXPECT_EQ(state.curRunningTotal, C(25000 + 18000));
    EXPECT_EQ(state.intUnitCount, 0);
}

TEST_F(LedgerTest, CompletingANonMemberOrderLeavesTheMemberCount) {
    // Starting at 4 tells a count left alone from one reset to zero, which a start at 0 could not.
    state.intMemberCount = 4;
    PriceItem(state, MovieFormat::VCR, false, false, dollars);
    CompleteOrder(state, false);
    EXPECT_EQ(state.intMemberCount, 4);
    EXPECT_EQ(state.intCustomerCount, 1);
}

// Each case brings one field to its limit; the operation must throw and leave
// every field, including the ones it would have changed first, as it was.
TEST_F(LedgerTest, OverflowLeavesTheRecordUntouched) {
    struct Case {
        const char* name;
        std::function<void(TillState&)> prepare;
        std::function<void(TillState&)> operation;
    };
    const auto price = [this](MovieFormat format, bool newRelease) {
        // The returned lambda outlives this call, so format and newRelease are copied into it. It
        // reaches dollars through this, which stays valid while the test runs.
        return [=, this](TillState& s) { PriceItem(s, format, newRelease, true, dollars); };
    };
    // The names tell which fields come before the one at its limit. For the totals, kMax - 100
    // leaves room for only 100 more, so adding a discounted DVD at 27000 or the open order's 16200
    // overflows.
    const Case cases[] = {
        {"DVD new release count", [](TillState& s) { s.intDvdNewRelease = kCounterMax; },
         price(MovieFormat::DVD, true)},
        {"DVD regular count", [](TillState& s) { s.intDvdRegular = kCounterMax; },
         price(MovieFormat::DVD, false)},
        {"VCR new release count", [](TillState& s) { s.intVcrNewRelease = kCounterMax; },
         price(MovieFormat::VCR, true)},
        {"VCR regular count", [](TillState& s) { s.intVcrRegular = kCounterMax; },
         price(MovieFormat::VCR, false)},
        {"unit count after the kind counter", [](TillState& s) { s.intUnitCount = kCounterMax; },
         price(MovieFormat::DVD, true)},
        {"order total after both counters", [](TillState& s) { s.curTotalAmount = C(kMax - 100); },
         price(MovieFormat::DVD, true)},
        {"member count", [](TillState& s) { s.intMemberCount = kCounterMax; },
         [](TillState& s) { CompleteOrder(s, true); }},
        {"running total after the member count",
         [](TillState& s) { s.curRunningTotal = C(kMax - 100); },
         [](TillState& s) { CompleteOrder(s, true); }},
        {"customer count after the member count and total",
         [](TillState& s) { s.intCustomerCount = kCounterMax; },
         [](TillState& s) { CompleteOrder(s, true); }},
    };
    for (const Case& c : cases) {
        TillState s;
        // Leaves 16200 in the open order. Without it CompleteOrder would add zero to the running
        // total, and the case at kMax - 100 would not overflow.
        PriceItem(s, MovieFormat::VCR, false, true, dollars);
        // Runs after the item is priced, so that the limit it sets is not changed again before the
        // operation.
        c.prepare(s);
        // Copied after prepare and before the operation, so the comparison covers just what the
        // throwing call did.
        const TillState before = s;
        EXPECT_THROW(c.operation(s), OverflowError) << c.name;
        EXPECT_EQ(s, before) << c.name;
    }
}

TEST_F(LedgerTest, CountersReachTheirLimit) {
    // One below the limit: the step to 32767 itself must still succeed, and only the one after it
    // throws.
    state.intDvdRegular = kCounterMax - 1;
    state.intUnitCount = kCounterMax - 1;
    PriceItem(state, MovieFormat::DVD, false, false, dollars);
    EXPECT_EQ(state.intDvdRegular, kCounterMax);
    EXPECT_EQ(state.intUnitCount, kCounterMax);
}

}  // namespace
}  // namespace till
