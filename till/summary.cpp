#include "till/summary.h"

#include "till/currency_text.h"

namespace till {

std::string BuildSummaryText(const TillState& state, const std::locale& locale) {
    const auto line = [](const char* label, const std::string& value) {
        return std::string(label) + "\t" + value + "\r\n";
    };
    const auto count = [](std::int16_t value) { return std::to_string(value); };
    return line("DVD Regular:", count(state.intDvdRegular)) +
           line("VCR Regular:", count(state.intVcrRegular)) +
           line("DVD New Release:", count(state.intDvdNewRelease)) +
           line("VCR New Release:", count(state.intVcrNewRelease)) +
           line("Unit Count:", count(state.intUnitCount)) +
           line("Total Amount:", FormatCurrencyText(state.curTotalAmount, locale)) + "\r\n" +
           "\r\n" + line("Member Count:", count(state.intMemberCount)) +
           line("Customer Count:", count(state.intCustomerCount)) + "Running Total:\t" +
           FormatCurrencyText(state.curRunningTotal, locale);
}

std::string BuildSummaryText(const TillState& state) {
    return BuildSummaryText(state, TillLocale());
}

}  // namespace till
