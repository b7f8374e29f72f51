// Response to the clerk: key sequences on the real window, offscreen, timed
// per cycle, beside the same keys on the same window with its handlers taken
// off, so that the ratio is the till's own cost over the toolkit's.
//
// - Clerk cycle: type a title, Tab to DVD, Space to choose it, Enter to
//   Calculate, Tab to Clear For Next Item and Enter.
// - Order Complete: Enter on Order Complete with an item priced, the Yes/No
//   confirmation answered Yes through the window's message seam.
//
// Every key is a key event sent to the window's QWindow and the events it
// causes, repaints included, are processed before the next key. Between
// cycles, outside the timed part, both windows are put back in the start
// state and the ledger emptied, so that every cycle starts alike and no
// counter runs out.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/table.h"
#include "support/form1_ledger.h"
#include "ui/widgets/option_button.h"
#include "ui/window/form1.h"

namespace {

using quennet::Form1;

constexpr char kTitle[] = "Casablanca";
// From DVD to New Release, then past the two controls that Calculate has
// disabled (Member and Calculate) to Clear For Next Item.
constexpr int kTabsToClear = 2;
constexpr int kOrderCompleteIterations = 200;

template <typename Control>
Control* Find(Form1& window, const char* name) {
    return window.findChild<Control*>(QString::fromLatin1(name));
}

void Press(Form1& window, Qt::Key key) {
    QTest::keyClick(window.windowHandle(), key);
}

// Title, DVD, Calculate.
void PriceOneItem(Form1& window) {
    for (const char* c = kTitle; *c; ++c)
        QTest::keyClick(window.windowHandle(), *c);
    Press(window, Qt::Key_Tab);
    Press(window, Qt::Key_Space);
    Press(window, Qt::Key_Return);
}

void ClerkCycle(Form1& window) {
    PriceOneItem(window);
    for (int i = 0; i < kTabsToClear; ++i)
        Press(window, Qt::Key_Tab);
    Press(window, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// What Clear For Next Item and a fresh run leave, for a window that may not
// have run its handlers.
void ResetToStart(Form1& window) {
    Find<QLineEdit>(window, "txtMovieTitle")->clear();
    quennet::ClearOptionButtons(
        {Find<QRadioButton>(window, "optDVD"), Find<QRadioButton>(window, "optVCR")});
    Find<QLineEdit>(window, "txtMovieTitle")->setFocus();
    quennet::Form1Ledger::Of(window) = {};
    QCoreApplication::processEvents();
}

// A shown, active window that answers every message box through its seam:
// Yes to a question, OK otherwise.
std::unique_ptr<Form1> OpenWindow(int& boxes) {
    auto window = std::make_unique<Form1>(
        [] { return till::CurrencyFormat(till::BuiltInDollarLocale()); },
        [&boxes](const QString&, quennet::MessageStyle style, const QString&) {
            ++boxes;
            return style == quennet::MessageStyle::YesNo ? quennet::MessageResult::Yes
                                                         : quennet::MessageResult::Ok;
        });
    window->show();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// The same window with every connection to it and every event filter it
// installed taken off: the controls, fonts and geometry are the till's, so the
// same keys cost the toolkit the same, but no Click handler runs. Keys that no
// control takes go on to Form1::keyPressEvent, which routes only keys that
// came to the window itself; Enter presses nothing here.
std::unique_ptr<Form1> OpenDoNothingWindow(int& boxes) {
    std::unique_ptr<Form1> window = OpenWindow(boxes);
    if (!window)
        return nullptr;
    for (QObject* child : window->findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, window.get(), nullptr);
        child->removeEventFilter(window.get());
    }
    // Calculate enables it in the till; here it must be enabled to take focus.
    Find<QPushButton>(*window, "cmdOrderComplete")->setEnabled(true);
    return window;
}

// Checks once, before timing, that the keys do what the benchmark says.
std::string RehearseClerkCycle(Form1& window, bool handlersConnected) {
    ResetToStart(window);
    PriceOneItem(window);
    const bool priced = window.Ledger().intUnitCount == 1 &&
                        !Find<QLabel>(window, "lblTotalAmount")->text().isEmpty();
    for (int i = 0; i < kTabsToClear; ++i)
        Press(window, Qt::Key_Tab);
    const bool onClear = QApplication::focusWidget() == Find<QPushButton>(window, "cmdClear");
    Press(window, Qt::Key_Return);
    const bool cleared = Find<QLineEdit>(window, "txtMovieTitle")->text().isEmpty();
    if (handlersConnected) {
        if (!priced)
            return "Enter did not Calculate";
        if (!onClear)
            return "Tab did not reach Clear For Next Item";
        if (!cleared)
            return "Clear For Next Item did not clear";
    } else {
        if (priced || cleared || window.Ledger() != till::TillState{})
            return "a handler ran on the do-nothing window";
        if (!Find<QRadioButton>(window, "optDVD")->isChecked())
            return "Space did not choose DVD";
    }
    return {};
}

// The till's window or the do-nothing one; null, with the benchmark marked
// as failed, when it does not become active.
std::unique_ptr<Form1> OpenForBenchmark(benchmark::State& state, bool handlersConnected,
                                        int& boxes) {
    std::unique_ptr<Form1> window =
        handlersConnected ? OpenWindow(boxes) : OpenDoNothingWindow(boxes);
    if (!window)
        state.SkipWithError("the window did not become active");
    return window;
}

void BenchClerkCycle(benchmark::State& state, bool handlersConnected) {
    int boxes = 0;
    std::unique_ptr<Form1> window = OpenForBenchmark(state, handlersConnected, boxes);
    if (!window)
        return;
    if (const std::string fault = RehearseClerkCycle(*window, handlersConnected); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ResetToStart(*window);
        state.ResumeTiming();
        ClerkCycle(*window);
    }
    if (boxes != 0)
        state.SkipWithError("a message box came up during the clerk cycle");
}

void BenchOrderComplete(benchmark::State& state, bool handlersConnected) {
    int boxes = 0;
    std::unique_ptr<Form1> window = OpenForBenchmark(state, handlersConnected, boxes);
    if (!window)
        return;
    auto* orderComplete = Find<QPushButton>(*window, "cmdOrderComplete");
    int completed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetToStart(*window);
        PriceOneItem(*window);
        orderComplete->setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        Press(*window, Qt::Key_Return);
        QCoreApplication::processEvents();
        state.PauseTiming();
        completed += window->Ledger().intCustomerCount;
        state.ResumeTiming();
    }
    const auto iterations = static_cast<int>(state.iterations());
    if (handlersConnected && (completed != iterations || boxes != iterations))
        state.SkipWithError("Order Complete did not complete the order through the seam");
    if (!handlersConnected && (completed != 0 || boxes != 0))
        state.SkipWithError("a handler ran on the do-nothing window");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments = bench::WithTableDefaults(argc, argv);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(count, arguments.data());

    benchmark::RegisterBenchmark("ClerkCycle/till", BenchClerkCycle, true);
    benchmark::RegisterBenchmark("ClerkCycle/do-nothing", BenchClerkCycle, false);
    // A fixed count: the untimed set-up of each Order Complete takes several
    // times as long as the timed part, which Google Benchmark would stretch.
    benchmark::RegisterBenchmark("OrderComplete/till", BenchOrderComplete, true)
        ->Iterations(kOrderCompleteIterations);
    benchmark::RegisterBenchmark("OrderComplete/do-nothing", BenchOrderComplete, false)
        ->Iterations(kOrderCompleteIterations);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto row = [&](const std::string& measure, const std::string& name, double goal) {
        const double till = reporter.MedianSeconds(name + "/till");
        const double floor = reporter.MedianSeconds(name + "/do-nothing");
        bench::PrintRow(measure, bench::FormatSeconds(till),
                        bench::FormatSeconds(floor) + " (do-nothing window)", till / floor, goal);
    };
    const QString platform = QGuiApplication::platformName();
    row("Clerk cycle: title, DVD, Enter, Clear (" + platform.toStdString() + ")", "ClerkCycle",
        1.5);
    row("Order Complete, confirmed through the seam (" + platform.toStdString() + ")",
        "OrderComplete", 0);
    return 0;
}
