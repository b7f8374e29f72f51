// Money formatting per call: FormatCurrencyText, ParseCurrencyText and
// PriceItem under the built-in dollar format and, when it is installed,
// de_DE.UTF-8 (a multi-byte symbol after the value), each beside
// std::to_chars of the same amount's count as the floor. Prints one table row
// per measure.
#include <benchmark/benchmark.h>

#include <charconv>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/table.h"
#include "till/currency.h"
#include "till/currency_text.h"
#include "till/ledger.h"

namespace {

// $1,234.56: grouping, decimals and a symbol, as a day's running total shows.
constexpr till::Currency kAmount = till::Currency::FromCount(12345600);

struct NamedLocale {
    std::string name;
    std::locale locale;
};

std::vector<NamedLocale> BenchLocales() {
    std::vector<NamedLocale> locales = {{"built-in dollar", till::BuiltInDollarLocale()}};
    try {
        // std::locale throws for a name the system lacks; the list then keeps only the dollar
        // entry and the run goes on.
        locales.push_back({"de_DE.UTF-8", std::locale("de_DE.UTF-8")});
    } catch (const std::runtime_error&) {
        // Not installed: scripts/setup generates it.
    }
    return locales;
}

void ToChars(benchmark::State& state) {
    // Room for any 64-bit count: at most 19 digits and a sign.
    char buffer[24];
    for (auto _ : state) {
        // Passing a local copy through DoNotOptimize hides the constant from the compiler, which
        // could otherwise work out the digits at compile time.
        std::int64_t count = kAmount.Count();
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, count));
        // Makes the bytes written to buffer count as used, so that the writes are not dropped.
        benchmark::ClobberMemory();
    }
}

// Each with one CurrencyFormat for all its calls, as the window holds one.
void Format(benchmark::State& state, const std::locale& locale) {
    const till::CurrencyFormat currency(locale);
    for (auto _ : state) {
        till::Currency amount = kAmount;
        benchmark::DoNotOptimize(amount);
        benchmark::DoNotOptimize(till::FormatCurrencyText(amount, currency));
    }
}

void Parse(benchmark::State& state, const std::locale& locale) {
    const till::CurrencyFormat currency(locale);
    const std::string text = till::FormatCurrencyText(kAmount, currency);
    for (auto _ : state) {
        benchmark::DoNotOptimize(till::ParseCurrencyText(text, currency));
    }
}

void Price(benchmark::State& state, const std::locale& locale) {
    const till::CurrencyFormat currency(locale);
    for (auto _ : state) {
        till::TillState ledger;
        benchmark::DoNotOptimize(ledger);
        benchmark::DoNotOptimize(
            till::PriceItem(ledger, till::MovieFormat::DVD, true, true, currency));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments = bench::WithTableDefaults(argc, argv);
    // The vector ends in a null pointer that the count must leave out: with one user flag it holds
    // program, two defaults, flag and null, so 5 - 1 = 4.
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    const std::vector<NamedLocale> locales = BenchLocales();
    benchmark::RegisterBenchmark("to_chars", ToChars);
    for (const NamedLocale& named : locales) {
        // These names are the keys that the rows below look up; a spelling that differs there ends
        // the program in MedianSeconds.
        benchmark::RegisterBenchmark(("Format/" + named.name).c_str(), Format, named.locale);
        benchmark::RegisterBenchmark(("Parse/" + named.name).c_str(), Parse, named.locale);
        benchmark::RegisterBenchmark(("PriceItem/" + named.name).c_str(), Price, named.locale);
    }
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Every ratio needs the floor, so a --benchmark_filter that leaves out to_chars ends the
    // program here, before a row is printed.
    const double floor = reporter.MedianSeconds("to_chars");
    const std::string floorText = bench::FormatSeconds(floor) + " (to_chars)";
    // The ratio is the measured time over the floor: 60 ns against 6 ns gives 10.
    const auto row = [&](const std::string& measure, const std::string& name, double goal) {
        const double seconds = reporter.MedianSeconds(name);
        bench::PrintRow(measure, bench::FormatSeconds(seconds), floorText, seconds / floor, goal);
    };
    for (const NamedLocale& named : locales) {
        row("FormatCurrencyText, " + named.name, "Format/" + named.name, 10);
        row("ParseCurrencyText, " + named.name, "Parse/" + named.name, 10);
    }
    for (const NamedLocale& named : locales)
        row("PriceItem (DVD, new release, member), " + named.name, "PriceItem/" + named.name, 0);
    return 0;
}
