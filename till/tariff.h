// The shop's tariff: the four rental prices, the member discount rate and the
// price list the window shows. All are constants; nothing here is computed
// from the locale.
#pragma once

#include <string_view>

#include "till/currency.h"

namespace till {

inline constexpr Currency PRICE_DVD_REGULAR = Currency::FromCount(25000);
inline constexpr Currency PRICE_DVD_NEW_RELEASE = Currency::FromCount(30000);
inline constexpr Currency PRICE_VCR_REGULAR = Currency::FromCount(18000);
inline constexpr Currency PRICE_VCR_NEW_RELEASE = Currency::FromCount(20000);

// A tenth of the unit price.
inline constexpr Currency MEMBER_DISCOUNT_RATE = Currency::FromCount(1000);

// Fixed text, dollar signs and all: it is not built from the prices above.
inline constexpr std::string_view PRICE_LIST_TEXT =
    "Regular: DVD $2.50, VCR $1.80 \r\nNew Release: DVD $3.00, VCR $2.00 ";

}  // namespace till
