#include "till/ledger.h"

#include <limits>
#include <string>
#include <utility>

#include "till/currency_text.h"
#include "till/tariff.h"

namespace till {
namespace {

std::int16_t Incremented(std::int16_t counter, const char* name) {
    // Tested before adding: 32767 + 1 is computed as int, and the cast back would give -32768.
    if (counter == std::numeric_limits<std::int16_t>::max()) {
        throw OverflowError(std::string(name) + " would pass 32767");
    }
    return static_cast<std::int16_t>(counter + 1);
}

// The tariff price of an item and the order's counter of its kind.
struct ItemKind {
    Currency tariffPrice;
    std::int16_t TillState::*counter;
    const char* counterName;
};

// Any format other than DVD is priced as VCR.
ItemKind KindOf(MovieFormat format, bool newRelease) {
    if (format == MovieFormat::DVD) {
        return newRelease
                   ? ItemKind{PRICE_DVD_NEW_RELEASE, &TillState::intDvdNewRelease,
                              "DVD new release count"}
                   : ItemKind{PRICE_DVD_REGULAR, &TillState::intDvdRegular, "DVD regular count"};
    }
    return newRelease ? ItemKind{PRICE_VCR_NEW_RELEASE, &TillState::intVcrNewRelease,
                                 "VCR new release count"}
                      : ItemKind{PRICE_VCR_REGULAR, &TillState::intVcrRegular, "VCR regular count"};
}

}  // namespace

ItemCharge PriceItem(TillState& state, MovieFormat format, bool newRelease, bool member,
                     const CurrencyFormat& currency, ChargeTexts* texts) {
    // Work on a copy and assign at the end, so an overflow part-way through
    // leaves the record as it was.
    TillState next = state;
    const ItemKind kind = KindOf(format, newRelease);
    next.*kind.counter = Incremented(next.*kind.counter, kind.counterName);
    ItemCharge charge;
    ChargeTexts shown;
    charge.unitPrice = currency.Shown(kind.tariffPrice, shown.unitPrice);
    charge.discount = member
                          ? currency.Shown(charge.unitPrice * MEMBER_DISCOUNT_RATE, shown.discount)
                          : Currency::FromInteger(0);
    charge.amountDue = charge.unitPrice - charge.discount;
    next.intUnitCount = Incremented(next.intUnitCount, "unit count");
    next.curTotalAmount = next.curTotalAmount + charge.amountDue;
    if (texts != nullptr) {
        if (!member)
            shown.discount = currency.WideText(charge.discount);
        shown.amountDue = currency.WideText(charge.amountDue);
        *texts = std::move(shown);
    }
    state = next;
    return charge;
}

void CompleteOrder(TillState& state, bool member) {
    TillState next = state;
    if (member)
        next.intMemberCount = Incremented(next.intMemberCount, "member count");
    // Must run before curTotalAmount is cleared below, or the order's sum would be lost.
    next.curRunningTotal = next.curRunningTotal + next.curTotalAmount;
    next.intCustomerCount = Incremented(next.intCustomerCount, "customer count");
    // Only the order's fields restart; the member and customer counts, running total and
    // intEntryError carry over.
    next.intUnitCount = 0;
    next.intDvdRegular = 0;
    next.intVcrRegular = 0;
    next.intDvdNewRelease = 0;
    next.intVcrNewRelease = 0;
    next.curTotalAmount = Currency::FromInteger(0);
    state = next;
}

bool HasOpenOrder(const TillState& state) {
    return state.curTotalAmount != Currency::FromInteger(0);
}

}  // namespace till
