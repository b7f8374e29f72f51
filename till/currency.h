// Currency: every money amount of the till, a signed 64-bit count of
// ten-thousandths of the currency unit (2.50 is held as 25000). Arithmetic is
// exact and checked: a result outside the 64-bit range throws OverflowError
// before anything is assigned, so an amount never wraps.
#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace till {

// A counter or an amount would leave its range. Like every failure of a step
// of the till, the window reports it to the clerk and ends the program.
class OverflowError : public std::overflow_error {
public:
    explicit OverflowError(const std::string& what) : std::overflow_error(what) {}
};

class Currency {
public:
    static constexpr std::int64_t kCountsPerUnit = 10000;

    constexpr Currency() = default;

    // The amount of `count` ten-thousandths: FromCount(25000) is 2.50.
    static constexpr Currency FromCount(std::int64_t count) {
        Currency c;
        c.count_ = count;
        return c;
    }

    // Whole currency units: the till's zero amounts (a non-member's discount,
    // an emptied order). Throws OverflowError outside the range.
    static Currency FromInteger(std::int64_t units);

    constexpr std::int64_t Count() const { return count_; }

    friend constexpr auto operator<=>(Currency, Currency) = default;

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    // The exact product of the two counts divided by 10,000, truncated toward
    // zero: 2.50 * 0.1 is 0.25.
    friend Currency operator*(Currency a, Currency b);

private:
    std::int64_t count_ = 0;
};

}  // namespace till
