/*
 * Checked arithmetic on the 64-bit counts: each operation computes its result, tests that it fits,
 * and only then wraps it with FromCount, so a throw leaves no partial amount.
 */
#include "till/currency.h"

#include <limits>

namespace till {

Currency Currency::FromInteger(std::int64_t units) {
    std::int64_t count = 0;
    if (__builtin_mul_overflow(units, kCountsPerUnit, &count)) {
        throw OverflowError("currency conversion out of range");
    }
    return FromCount(count);
}

Currency operator+(Currency a, Currency b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.count_, b.count_, &sum)) {
        throw OverflowError("currency addition out of range");
    }
    return Currency::FromCount(sum);
}

Currency operator-(Currency a, Currency b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.count_, b.count_, &difference)) {
        throw OverflowError("currency subtraction out of range");
    }
    return Currency::FromCount(difference);
}

Currency operator*(Currency a, Currency b) {
    // The product of two counts needs up to 127 bits before the division.
    const __int128 product = static_cast<__int128>(a.count_) * b.count_;
    // Both factors carry the scale of 10,000, so one is divided out: 0.0001 * 0.5 is 1 * 5000 /
    // 10000, which truncates to 0.
    const __int128 quotient = product / Currency::kCountsPerUnit;
    // Tested while still 128 bits wide, because the narrowing cast would silently drop the high
    // bits.
    if (quotient > std::numeric_limits<std::int64_t>::max() ||
        quotient < std::numeric_limits<std::int64_t>::min()) {
        throw OverflowError("currency multiplication out of range");
    }
    return Currency::FromCount(static_cast<std::int64_t>(quotient));
}

}  // namespace till
