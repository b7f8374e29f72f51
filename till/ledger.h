// The till's whole memory: one TillState record of the order being served and
// of the run so far, and the two things the counter does with it: price an
// item into the current order and close the order into the run's totals. The
// window owns the record and passes it in; nothing here keeps state.
//
// Every counter is 16-bit and every sum is checked. An operation that would
// overflow throws OverflowError before it changes any field.
#pragma once

#include <cstdint>
#include <string>

#include "till/currency.h"

namespace till {

class CurrencyFormat;

struct TillState {
    std::int16_t intEntryError = 0;     // 1 while a failed entry check stops Calculate
    std::int16_t intCustomerCount = 0;  // run: orders completed
    std::int16_t intUnitCount = 0;      // order: items priced
    std::int16_t intDvdRegular = 0;
    std::int16_t intVcrRegular = 0;
    std::int16_t intDvdNewRelease = 0;
    std::int16_t intVcrNewRelease = 0;
    std::int16_t intMemberCount = 0;  // run: completed member orders
    Currency curTotalAmount;          // order: sum of amounts due
    Currency curRunningTotal;         // run: sum of completed orders

    friend bool operator==(const TillState&, const TillState&) = default;
};

enum class MovieFormat { DVD, VCR };

struct ItemCharge {
    Currency unitPrice;
    Currency discount;
    Currency amountDue;

    friend bool operator==(const ItemCharge&, const ItemCharge&) = default;
};

// The currency texts of an ItemCharge's three amounts, wide as the screen
// takes them.
struct ChargeTexts {
    std::wstring unitPrice;
    std::wstring discount;
    std::wstring amountDue;
};

// Prices one item at the tariff, rounded to the precision that `currency`
// shows, with the member discount when `member`, and adds it to the current
// order. With `texts`, each amount's text is left there, written once: the
// unit price and the discount are the texts their rounding went through.
ItemCharge PriceItem(TillState& state, MovieFormat format, bool newRelease, bool member,
                     const CurrencyFormat& currency, ChargeTexts* texts = nullptr);

// Folds the current order into the run's totals and starts the next order.
void CompleteOrder(TillState& state, bool member);

// An order is open while its total is not zero: every amount due is positive.
bool HasOpenOrder(const TillState& state);

}  // namespace till
