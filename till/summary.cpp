#include "till/summary.h"

#include <string_view>
#include <utility>

#include "till/currency_text.h"

namespace till {

std::string BuildSummaryText(const TillState& state, const CurrencyFormat& currency) {
    const auto count = [](std::int16_t value) { return std::to_string(value); };
    // An empty label stands for an empty line.
    const std::pair<std::string_view, std::string> lines[] = {
        {"DVD Regular:", count(state.intDvdRegular)},
        {"VCR Regular:", count(state.intVcrRegular)},
        {"DVD New Release:", count(state.intDvdNewRelease)},
        {"VCR New Release:", count(state.intVcrNewRelease)},
        {"Unit Count:", count(state.intUnitCount)},
        {"Total Amount:", FormatCurrencyText(state.curTotalAmount, currency)},
        {"", ""},
        {"", ""},
        {"Member Count:", count(state.intMemberCount)},
        {"Customer Count:", count(state.intCustomerCount)},
        {"Running Total:", FormatCurrencyText(state.curRunningTotal, currency)},
    };
    std::string text;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0)
            text += "\r\n";
        const auto& [label, value] = lines[i];
        if (!label.empty())
            text.append(label).append("\t").append(value);
    }
    return text;
}

}  // namespace till
