#include "till/summary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/till/till_test_support.h"
#include "till/currency_text.h"

namespace till {
namespace {

using till_test::C;

class SummaryTest : public ::testing::Test {
protected:
    TillState state;
    const CurrencyFormat dollars{BuiltInDollarLocale()};
};

TEST_F(SummaryTest, FreshLedger) {
    EXPECT_EQ(BuildSummaryText(state, dollars),
              "DVD Regular:\t0\r\nVCR Regular:\t0\r\nDVD New Release:\t0\r\n"
              "VCR New Release:\t0\r\nUnit Count:\t0\r\nTotal Amount:\t$0.00\r\n\r\n\r\n"
              "Member Count:\t0\r\nCustomer Count:\t0\r\nRunning Total:\t$0.00");
}

TEST_F(SummaryTest, OpenOrderAfterACompletedOne) {
    PriceItem(state, MovieFormat::DVD, true, true, dollars);
    CompleteOrder(state, true);
    PriceItem(state, MovieFormat::VCR, false, false, dollars);
    PriceItem(state, MovieFormat::DVD, false, false, dollars);
    // The completed member order gives the running total, $3.00 - $0.30 = $2.70. The two items
    // still open give $1.80 + $2.50 = $4.30, which is not yet part of it.
    EXPECT_EQ(BuildSummaryText(state, dollars),
              "DVD Regular:\t1\r\nVCR Regular:\t1\r\nDVD New Release:\t0\r\n"
              "VCR New Release:\t0\r\nUnit Count:\t2\r\nTotal Amount:\t$4.30\r\n\r\n\r\n"
              "Member Count:\t1\r\nCustomer Count:\t1\r\nRunning Total:\t$2.70");
}

// Every field a different value, so that a line showing another line's field
// shows the wrong number.
TEST_F(SummaryTest, EachLineShowsItsOwnField) {
    state.intDvdRegular = 1;
    state.intVcrRegular = 2;
    state.intDvdNewRelease = 3;
    state.intVcrNewRelease = 4;
    state.intUnitCount = 10;
    state.curTotalAmount = C(250000);
    state.intMemberCount = 5;
    state.intCustomerCount = 7;
    state.curRunningTotal = C(190000);
    EXPECT_EQ(BuildSummaryText(state, dollars),
              "DVD Regular:\t1\r\nVCR Regular:\t2\r\nDVD New Release:\t3\r\n"
              "VCR New Release:\t4\r\nUnit Count:\t10\r\nTotal Amount:\t$25.00\r\n\r\n\r\n"
              "Member Count:\t5\r\nCustomer Count:\t7\r\nRunning Total:\t$19.00");
}

TEST_F(SummaryTest, CountersAreNotGroupedButAmountsAre) {
    // 1000 is the smallest number that grouping would alter, to 1,000. The amount of 12345600
    // ten-thousandths is 1234.56 and does get its separator.
    state.intDvdRegular = 1000;
    state.intCustomerCount = 32767;
    state.curRunningTotal = C(12345600);
    const std::string text = BuildSummaryText(state, dollars);
    EXPECT_NE(text.find("DVD Regular:\t1000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Customer Count:\t32767\r\n"), std::string::npos);
    EXPECT_NE(text.find("Running Total:\t$1,234.56"), std::string::npos);
}

TEST_F(SummaryTest, HasTenLineBreaksAndNineTabs) {
    const auto euros = test_locales::Installed("fr_FR.UTF-8");
    QUENNET_REQUIRE(euros, test_locales::MissingMessage("fr_FR.UTF-8"));
    const CurrencyFormat francs(*euros);
    for (const CurrencyFormat* currency : {&dollars, &francs}) {
        const std::string text = BuildSummaryText(state, *currency);
        std::size_t pairs = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2)) {
            ++pairs;
        }
        EXPECT_EQ(pairs, 10u);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 10);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 9);
        EXPECT_NE(text.substr(text.size() - 2), "\r\n");
    }
}

TEST_F(SummaryTest, AmountsFollowTheLocale) {
    const auto euros = test_locales::Installed("de_DE.UTF-8");
    QUENNET_REQUIRE(euros, test_locales::MissingMessage("de_DE.UTF-8"));
    state.curTotalAmount = C(12345600);
    EXPECT_NE(
        BuildSummaryText(state, CurrencyFormat(*euros)).find("Total Amount:\t1.234,56 \u20AC\r\n"),
        std::string::npos);
}

}  // namespace
}  // namespace till
