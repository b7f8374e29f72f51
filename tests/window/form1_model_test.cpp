// Random clerk work on the real window, checked step by step against a small
// reference model of the window and its ledger that this file keeps on its
// own: the handlers' effects, the enabled and checked states, the focus, the
// message boxes and the summary text. Besides clicks, Tab and Enter the clerk
// uses access keys, also Alt+letters that no enabled control takes, and fast
// sequences (an access key with Enter or typing right behind it, delivered
// with no event processing between them). A mismatch is shrunk to the shortest
// action sequence that still fails and printed with its seed.
//
// QUENNET_MODEL_SEED runs one chosen seed, QUENNET_MODEL_ACTIONS sets the
// number of actions per seed (for longer runs than the default).
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <optional>
#include <random>

#include "tests/window/shown_texts.h"
#include "tests/ui_test_support.h"
#include "till/currency_text.h"

using namespace quennet_test;

namespace {

// The controls that can hold the focus, in tab order.
enum Control {
    kTitle,
    kDVD,
    kVCR,
    kNewRelease,
    kMember,
    kCalculate,
    kClear,
    kOrderComplete,
    kSummary,
    kExit,
    kControlCount
};
const char* const kControlNames[kControlCount] = {
    "txtMovieTitle", "optDVD",   "optVCR",           "chkNewRelease", "chkMember",
    "cmdCalculate",  "cmdClear", "cmdOrderComplete", "cmdSummary",    "cmdExit"};

bool IsOption(Control c) {
    return c == kDVD || c == kVCR;
}
bool IsPushButton(Control c) {
    return c >= kCalculate;
}

enum class Kind {
    Type,        // click into the title, End, type `text`
    ClearTitle,  // click into the title, Ctrl+A, Backspace
    Click,       // a mouse click on `control` (the indicator of an option or check box)
    ClickPriceList,
    Enter,
    Tab,
    AccessKey,  // Alt+`text`, pressing `control` or, for kControlCount, nothing
};

// What follows an access key at once, before any event is processed.
enum class Then { Nothing, Enter, Typing };

struct Action {
    Kind kind;
    Control control = kTitle;
    QString text;
    // The answer to a Yes/No box, should the action raise one; Yes unless
    // said otherwise.
    MessageResult answer = MessageResult::Yes;
    Then then = Then::Nothing;
    QString typed;  // after an access key, with Then::Typing
};

Action Act(Kind kind, Control control = kTitle, const char* text = "",
           MessageResult answer = MessageResult::Yes) {
    return Action{kind, control, QString::fromLatin1(text), answer, Then::Nothing, QString()};
}

Action AccessKey(Control control, const char* letter, Then then = Then::Nothing,
                 MessageResult answer = MessageResult::Yes, const char* typed = "") {
    Action a = Act(Kind::AccessKey, control, letter, answer);
    a.then = then;
    a.typed = QString::fromLatin1(typed);
    return a;
}

QString Visible(QString text) {
    return text.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
        .replace(QStringLiteral("\t"), QStringLiteral("\\t"));
}

QString Describe(const Action& a) {
    switch (a.kind) {
        case Kind::Type:
            return QStringLiteral("type \"%1\" into the title").arg(a.text);
        case Kind::ClearTitle:
            return QStringLiteral("clear the title (Ctrl+A, Backspace)");
        case Kind::Click:
            if (a.control == kOrderComplete && a.answer == MessageResult::No)
                return QStringLiteral("click cmdOrderComplete, answering No to a confirmation");
            return QStringLiteral("click %1").arg(kControlNames[a.control]);
        case Kind::ClickPriceList:
            return QStringLiteral("click the price-list area");
        case Kind::Enter:
            if (a.answer == MessageResult::No)
                return QStringLiteral("press Enter, answering No to a confirmation");
            return QStringLiteral("press Enter");
        case Kind::Tab:
            return QStringLiteral("press Tab");
        case Kind::AccessKey: {
            QString text = QStringLiteral("press Alt+%1").arg(a.text);
            if (a.then == Then::Enter)
                text += QStringLiteral(" and Enter at once");
            if (a.then == Then::Typing)
                text += QStringLiteral(" and type \"%1\" at once").arg(a.typed);
            if (a.answer == MessageResult::No)
                text += QStringLiteral(", answering No to a confirmation");
            return text;
        }
    }
    return {};
}

// Cents as the built-in dollar format writes them: "$1,234.56".
QString Dollars(std::int64_t cents) {
    QString units = QString::number(cents / 100);
    for (qsizetype at = units.size() - 3; at > 0; at -= 3)
        units.insert(at, QLatin1Char(','));
    return QStringLiteral("$%1.%2").arg(units).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

const QString kPriceList =
    QStringLiteral("Regular: DVD $2.50, VCR $1.80 \r\nNew Release: DVD $3.00, VCR $2.00 ");

// What the window should do, kept without the till library.
class Model {
public:
    Model() {
        for (bool& e : enabled)
            e = true;
        enabled[kOrderComplete] = false;
    }

    void Apply(const Action& a) {
        boxes.clear();
        switch (a.kind) {
            case Kind::Type:
                Focus(kTitle);
                title += a.text;
                break;
            case Kind::ClearTitle:
                Focus(kTitle);
                title.clear();
                break;
            case Kind::Click:
                // A disabled control takes no click; the press reaches only
                // frames and the window, which take no focus.
                if (!enabled[a.control])
                    break;
                Focus(a.control);
                Handle(a.control, a.answer);
                break;
            case Kind::ClickPriceList:
                priceList = priceList.isEmpty() ? kPriceList : QString();
                break;
            case Kind::Enter:
                Enter(a.answer);
                break;
            case Kind::AccessKey:
                // A letter that no enabled control takes does nothing and
                // types nothing. Qt gives the focus to an option button or
                // check box before it presses it, not to a push button.
                if (a.control != kControlCount && enabled[a.control]) {
                    if (!IsPushButton(a.control))
                        Focus(a.control);
                    Handle(a.control, a.answer);
                }
                if (a.then == Then::Enter)
                    Enter(a.answer);
                if (a.then == Then::Typing && focus == kTitle)
                    title += a.typed;
                break;
            case Kind::Tab:
                // Qt's rule, modelled: the focus is never copied from the window.
                Focus(NextInTabOrder(focus));
                break;
        }
    }

    // One line per thing the clerk can see.
    QStringList Seen() const {
        QStringList seen;
        seen << QStringLiteral("title: \"%1\"").arg(title);
        const char* const amountNames[] = {"lblUnitPrice", "lblDiscount", "lblTotalAmount"};
        for (int i = 0; i < 3; ++i)
            seen << QStringLiteral("%1: \"%2\"").arg(amountNames[i], amounts[i]);
        seen << QStringLiteral("lblPriceList: \"%1\"").arg(Visible(priceList));
        for (int c = 0; c < kControlCount; ++c) {
            seen << QStringLiteral("%1: %2%3")
                        .arg(kControlNames[c], enabled[c] ? "enabled" : "disabled",
                             c >= kDVD && c <= kMember ? (checked[c] ? ", checked" : ", unchecked")
                                                       : "");
        }
        seen << QStringLiteral("focus: %1").arg(kControlNames[focus]);
        for (const MessageCall& box : boxes) {
            seen << QStringLiteral("box: style %1, title \"%2\", prompt \"%3\"")
                        .arg(int(box.style))
                        .arg(box.title, Visible(box.prompt));
        }
        return seen;
    }

    Control focus = kTitle;

private:
    void Enter(MessageResult answer) {
        if (IsPushButton(focus)) {
            Handle(focus, answer);
        } else if (enabled[kCalculate]) {
            Handle(kCalculate, answer);
        }
    }

    void Focus(Control c) {
        focus = c;
        // Qt keeps Tab for the option button that last took the focus; its
        // partner is skipped by Tab from then on.
        if (IsOption(c))
            tabOption = c;
    }

    bool Tabbable(Control c) const {
        if (!enabled[c])
            return false;
        return !IsOption(c) || tabOption == kControlCount || tabOption == c;
    }

    Control NextInTabOrder(Control from) const {
        for (int step = 1; step < kControlCount; ++step) {
            const auto c = Control((from + step) % kControlCount);
            if (Tabbable(c))
                return c;
        }
        return from;
    }

    // Qt moves the focus off a control that is disabled while it holds it.
    void Disable(Control c) {
        enabled[c] = false;
        if (focus == c)
            Focus(NextInTabOrder(c));
    }

    void Nudge() {
        if (title.isEmpty())
            Focus(kTitle);
    }

    void Handle(Control c, MessageResult answer) {
        switch (c) {
            case kDVD:
            case kVCR:
                // Qt reports a click also on the option already chosen.
                checked[kDVD] = c == kDVD;
                checked[kVCR] = c == kVCR;
                Nudge();
                break;
            case kNewRelease:
                checked[kNewRelease] = !checked[kNewRelease];
                Nudge();
                break;
            case kMember:
                checked[kMember] = !checked[kMember];
                Nudge();
                Disable(kMember);
                break;
            case kCalculate:
                Calculate();
                break;
            case kClear:
                ClearForNextItem();
                break;
            case kOrderComplete:
                OrderComplete(answer);
                break;
            case kSummary:
                Show(SummaryText(), MessageStyle::Information, QStringLiteral("Summary"));
                break;
            case kTitle:
            case kExit:
            case kControlCount:
                break;
        }
    }

    void Show(const QString& prompt, MessageStyle style, const QString& boxTitle) {
        boxes.push_back({prompt, style, boxTitle});
    }

    void Calculate() {
        const bool noTitle = title.isEmpty();
        const bool noFormat = !checked[kDVD] && !checked[kVCR];
        bool entryError = true;
        if (noTitle && noFormat) {
            Show(kBothEntryErrors, MessageStyle::Information, QStringLiteral("Entry Errors"));
            Focus(kTitle);
        } else if (noTitle) {
            Show(kNoTitle, MessageStyle::Information, QStringLiteral("Entry Error"));
            Focus(kTitle);
        } else if (noFormat) {
            Show(kNoFormat, MessageStyle::Information, QStringLiteral("Entry Error"));
        } else {
            entryError = false;
        }
        enabled[kOrderComplete] = true;
        if (entryError)
            return;

        const bool dvd = checked[kDVD];
        const bool newRelease = checked[kNewRelease];
        const std::int64_t price = dvd ? (newRelease ? 300 : 250) : (newRelease ? 200 : 180);
        const std::int64_t discount = checked[kMember] ? price / 10 : 0;
        ++kinds[(dvd ? 0 : 1) + (newRelease ? 2 : 0)];
        ++units;
        orderCents += price - discount;

        amounts[0] = Dollars(price);
        Disable(kMember);
        amounts[1] = Dollars(discount);
        amounts[2] = Dollars(price - discount);
        // The window sends the focus from Calculate to Clear For Next Item,
        // which is where Qt's own rule would put it too.
        Disable(kCalculate);
    }

    void ClearForNextItem() {
        title.clear();
        checked[kDVD] = checked[kVCR] = checked[kNewRelease] = false;
        for (QString& amount : amounts)
            amount.clear();
        enabled[kCalculate] = true;
        Focus(kTitle);
    }

    void OrderComplete(MessageResult answer) {
        if (orderCents == 0) {
            Show(QStringLiteral("THere is no order to complete!"), MessageStyle::Critical,
                 QStringLiteral("ERROR, ERROR, ERROR"));
            return;
        }
        Show(kConfirmPrompt, MessageStyle::YesNo, QString());
        if (answer == MessageResult::No)
            return;
        const bool memberOrder = checked[kMember];
        checked[kMember] = false;
        enabled[kMember] = true;
        if (memberOrder)
            ++members;
        runningCents += orderCents;
        ++customers;
        kinds[0] = kinds[1] = kinds[2] = kinds[3] = units = 0;
        orderCents = 0;
        ClearForNextItem();
        Disable(kOrderComplete);
    }

    QString SummaryText() const {
        const auto line = [](const char* label, const QString& value) {
            return QString::fromLatin1(label) + QLatin1Char('\t') + value;
        };
        return QStringList{line("DVD Regular:", QString::number(kinds[0])),
                           line("VCR Regular:", QString::number(kinds[1])),
                           line("DVD New Release:", QString::number(kinds[2])),
                           line("VCR New Release:", QString::number(kinds[3])),
                           line("Unit Count:", QString::number(units)),
                           line("Total Amount:", Dollars(orderCents)),
                           QString(),
                           QString(),
                           line("Member Count:", QString::number(members)),
                           line("Customer Count:", QString::number(customers)),
                           line("Running Total:", Dollars(runningCents))}
            .join(QStringLiteral("\r\n"));
    }

    QString title;
    bool checked[kControlCount] = {};
    bool enabled[kControlCount];
    QString amounts[3];
    QString priceList;
    Control tabOption = kControlCount;  // none has taken the focus yet
    int kinds[4] = {};                  // DVD regular, VCR regular, DVD new, VCR new
    int units = 0;
    std::int64_t orderCents = 0;
    int members = 0;
    int customers = 0;
    std::int64_t runningCents = 0;
    std::vector<MessageCall> boxes;
};

QStringList SeenOnWindow(quennet::Form1& window, const RecordingSeam& seam) {
    QStringList seen;
    seen << QStringLiteral("title: \"%1\"").arg(Find<QLineEdit>(window, "txtMovieTitle")->text());
    for (const char* name : {"lblUnitPrice", "lblDiscount", "lblTotalAmount"})
        seen << QStringLiteral("%1: \"%2\"").arg(name, Find<QLabel>(window, name)->text());
    seen << QStringLiteral("lblPriceList: \"%1\"")
                .arg(Visible(Find<QLabel>(window, "lblPriceList")->text()));
    for (int c = 0; c < kControlCount; ++c) {
        QWidget* control = Find<QWidget>(window, kControlNames[c]);
        auto* button = qobject_cast<QAbstractButton*>(control);
        seen << QStringLiteral("%1: %2%3")
                    .arg(kControlNames[c], control->isEnabled() ? "enabled" : "disabled",
                         button && button->isCheckable()
                             ? (button->isChecked() ? ", checked" : ", unchecked")
                             : "");
    }
    seen << QStringLiteral("focus: %1").arg(FocusName());
    for (const MessageCall& box : seam.calls) {
        seen << QStringLiteral("box: style %1, title \"%2\", prompt \"%3\"")
                    .arg(int(box.style))
                    .arg(box.title, Visible(box.prompt));
    }
    return seen;
}

// The differing lines, model first, or empty when the two agree.
QString Differences(const QStringList& expected, const QStringList& actual) {
    QStringList out;
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("(nothing)");
        const QString a = i < actual.size() ? actual[i] : QStringLiteral("(nothing)");
        if (e != a)
            out << QStringLiteral("    expected %1\n    window   %2").arg(e, a);
    }
    return out.join(QLatin1Char('\n'));
}

void Perform(quennet::Form1& window, const Action& a) {
    auto* title = Find<QLineEdit>(window, "txtMovieTitle");
    switch (a.kind) {
        case Kind::Type:
            ClickThroughWindow(title);
            PressKey(window, Qt::Key_End);
            QTest::keyClicks(title, a.text);
            break;
        case Kind::ClearTitle:
            ClickThroughWindow(title);
            PressKey(window, Qt::Key_A, Qt::ControlModifier);
            PressKey(window, Qt::Key_Backspace);
            break;
        case Kind::Click: {
            QWidget* control = Find<QWidget>(window, kControlNames[a.control]);
            if (IsPushButton(a.control)) {
                ClickThroughWindow(control);
            } else {
                ClickIndicator(control);
            }
            break;
        }
        case Kind::ClickPriceList:
            ClickThroughWindow(Find<QWidget>(window, "lblPriceList"));
            break;
        case Kind::Enter:
            PressKey(window, Qt::Key_Return);
            break;
        case Kind::Tab:
            PressKey(window, Qt::Key_Tab);
            break;
        case Kind::AccessKey: {
            std::vector<Keystroke> keys{KeystrokeOf(QStringLiteral("Alt+") + a.text)};
            if (a.then == Then::Enter)
                keys.push_back({Qt::Key_Return});
            if (a.then == Then::Typing) {
                const std::vector<Keystroke> typing = Typing(a.typed);
                keys.insert(keys.end(), typing.begin(), typing.end());
            }
            SendKeystrokes(window, keys);
            break;
        }
    }
}

struct Failure {
    std::size_t step;  // index of the action after which the two differed
    QString differences;
};

// Plays `actions` on a fresh window and a fresh model; the first step at
// which they differ, if any.
std::optional<Failure> Replay(const std::vector<Action>& actions) {
    RecordingSeam seam;
    const auto window = OpenWindow(seam, till::BuiltInDollarLocale());
    if (!window)
        return Failure{0, QStringLiteral("    the window did not become active")};
    Model model;
    if (const QString d = Differences(model.Seen(), SeenOnWindow(*window, seam)); !d.isEmpty()) {
        return Failure{0, QStringLiteral("    at start:\n") + d};
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        // Enter on Exit would ask the application to quit, which every later
        // wait of the test would obey; Exit and Esc have tests of their own.
        if ((a.kind == Kind::Enter || a.then == Then::Enter) && model.focus == kExit)
            continue;
        model.Apply(a);
        seam.calls.clear();
        // A fast sequence may raise two boxes; both take the action's answer.
        seam.answers = {a.answer, a.answer};
        Perform(*window, a);
        seam.answers.clear();
        const QString d = Differences(model.Seen(), SeenOnWindow(*window, seam));
        if (!d.isEmpty())
            return Failure{i, d};
    }
    return std::nullopt;
}

std::vector<Action> RandomActions(std::uint64_t seed, std::size_t count) {
    std::mt19937_64 rng(seed);
    struct Weighted {
        int weight;
        Action action;
    };
    std::vector<Weighted> table = {
        {6, Act(Kind::Type, kTitle, "Alien")},
        {3, Act(Kind::Type, kTitle, "Heat")},
        {3, Act(Kind::Type, kTitle, "   ")},
        {4, Act(Kind::ClearTitle)},
        {8, Act(Kind::Click, kDVD)},
        {8, Act(Kind::Click, kVCR)},
        {7, Act(Kind::Click, kNewRelease)},
        {5, Act(Kind::Click, kMember)},
        {3, Act(Kind::ClickPriceList)},
        {11, Act(Kind::Click, kCalculate)},
        {8, Act(Kind::Click, kClear)},
        {5, Act(Kind::Click, kOrderComplete, "", MessageResult::Yes)},
        {3, Act(Kind::Click, kOrderComplete, "", MessageResult::No)},
        {4, Act(Kind::Click, kSummary)},
        {5, Act(Kind::Enter, kTitle, "", MessageResult::Yes)},
        {3, Act(Kind::Enter, kTitle, "", MessageResult::No)},
        {12, Act(Kind::Tab)},
        {2, AccessKey(kControlCount, "Q")},
        {1, AccessKey(kControlCount, "1")},
        {2, AccessKey(kClear, "C", Then::Typing, MessageResult::Yes, "Dune")},
        {2, AccessKey(kOrderComplete, "O", Then::Enter, MessageResult::Yes)},
        {1, AccessKey(kOrderComplete, "O", Then::Enter, MessageResult::No)},
    };
    // Every access key but Exit's, alone and with Enter right behind it.
    const struct {
        Control control;
        const char* letter;
    } accessKeys[] = {{kMember, "M"},    {kNewRelease, "N"},   {kVCR, "V"},
                      {kDVD, "D"},       {kSummary, "S"},      {kClear, "C"},
                      {kCalculate, "A"}, {kOrderComplete, "O"}};
    for (const auto& k : accessKeys) {
        table.push_back({2, AccessKey(k.control, k.letter)});
        table.push_back({2, AccessKey(k.control, k.letter, Then::Enter)});
    }
    int total = 0;
    for (const Weighted& w : table)
        total += w.weight;
    std::vector<Action> actions;
    actions.reserve(count);
    while (actions.size() < count) {
        int pick = int(rng() % std::uint64_t(total));
        for (const Weighted& w : table) {
            if (pick < w.weight) {
                actions.push_back(w.action);
                break;
            }
            pick -= w.weight;
        }
    }
    return actions;
}

// `failing` without its actions [start, start + count), if that still fails;
// cut after the step that fails.
std::optional<std::vector<Action>> StillFailsWithout(const std::vector<Action>& failing,
                                                     std::size_t start, std::size_t count,
                                                     Failure& failure) {
    std::vector<Action> candidate(failing.begin(), failing.begin() + qsizetype(start));
    candidate.insert(candidate.end(),
                     failing.begin() + qsizetype(std::min(start + count, failing.size())),
                     failing.end());
    const auto f = Replay(candidate);
    if (!f)
        return std::nullopt;
    candidate.resize(f->step + 1);
    failure = *f;
    return candidate;
}

// Delta debugging over the action list: drop ever smaller chunks while the
// remainder still fails, until no single action can go. Pairs that undo each
// other (New Release ticked and unticked) go together afterwards. Last, answers
// of No that the failure does not need become Yes, so that the printed
// sequence names only the answers that matter.
std::vector<Action> Shrink(std::vector<Action> failing, Failure& failure) {
    failing.resize(failure.step + 1);
    std::size_t parts = 2;
    while (failing.size() >= 2) {
        const std::size_t chunk = (failing.size() + parts - 1) / parts;
        bool reduced = false;
        for (std::size_t start = 0; start < failing.size(); start += chunk) {
            if (auto shorter = StillFailsWithout(failing, start, chunk, failure)) {
                failing = std::move(*shorter);
                parts = std::max<std::size_t>(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (parts >= failing.size())
                break;
            parts = std::min(parts * 2, failing.size());
        }
    }
    for (bool reduced = true; reduced;) {
        reduced = false;
        for (std::size_t count : {2u, 1u}) {
            for (std::size_t start = 0; start + count <= failing.size() && !reduced; ++start) {
                if (auto shorter = StillFailsWithout(failing, start, count, failure)) {
                    failing = std::move(*shorter);
                    reduced = true;
                }
            }
        }
    }
    for (Action& a : failing) {
        if (a.answer != MessageResult::No)
            continue;
        a.answer = MessageResult::Yes;
        if (const auto f = Replay(failing); f && f->step + 1 == failing.size()) {
            failure = *f;
        } else {
            a.answer = MessageResult::No;
        }
    }
    return failing;
}

// Corners that random play reaches seldom, checked the same way.
struct Script {
    const char* name;
    std::vector<Action> actions;
};

std::vector<Script> Scripts() {
    const auto type = [](const char* text) { return Act(Kind::Type, kTitle, text); };
    const auto click = [](Control c, MessageResult answer = MessageResult::Yes) {
        return Act(Kind::Click, c, "", answer);
    };
    const Action enter = Act(Kind::Enter);
    const Action tab = Act(Kind::Tab);
    return {
        {"Enter on the focused Member box prices the item and locks the box",
         {type("Alien"), click(kDVD), tab, tab, enter, tab, enter}},
        {"Tab and Enter through Order Complete, Summary and round to the title",
         {type("Alien"), click(kCalculate), tab, tab, enter, tab, enter, tab, tab, tab}},
        {"Tab enters the option group at the button that last had the focus",
         {click(kVCR), tab, tab, type("Alien"), click(kDVD), Act(Kind::ClearTitle), tab, tab}},
        {"Alt+O with the Enter behind it from a fresh start types nothing",
         {AccessKey(kOrderComplete, "O"), AccessKey(kDVD, "D", Then::Enter)}},
        {"Access keys then Enter at once price each item once",
         {type("Alien"), AccessKey(kDVD, "D"), AccessKey(kNewRelease, "N", Then::Enter),
          AccessKey(kCalculate, "A", Then::Enter),
          AccessKey(kClear, "C", Then::Typing, MessageResult::Yes, "Dune"), AccessKey(kMember, "M"),
          AccessKey(kVCR, "V", Then::Enter), AccessKey(kMember, "M", Then::Enter),
          click(kSummary)}},
        {"Alt+O and Enter at once: one order completed, then Calculate on the empty entry",
         {type("Alien"), click(kVCR), click(kCalculate), tab, tab,
          AccessKey(kOrderComplete, "O", Then::Enter), click(kSummary)}},
        {"Member before the title, the order refused once and then completed",
         {click(kMember), type(" "), click(kVCR), click(kNewRelease), enter,
          click(kOrderComplete, MessageResult::No), click(kSummary), click(kOrderComplete),
          click(kSummary), click(kMember), click(kCalculate)}},
    };
}

QString FailureReport(const QString& what, const std::vector<Action>& actions, Failure failure) {
    const std::size_t firstStep = failure.step;
    const std::vector<Action> shrunk = Shrink(actions, failure);
    QStringList report;
    report << QStringLiteral(
                  "%1: the window left the model after action %2 of %3; shortest "
                  "failing sequence (%4 actions):")
                  .arg(what)
                  .arg(firstStep + 1)
                  .arg(actions.size())
                  .arg(shrunk.size());
    for (std::size_t i = 0; i < shrunk.size(); ++i)
        report << QStringLiteral("  %1. %2").arg(i + 1).arg(Describe(shrunk[i]));
    report << QStringLiteral("  after the last action:") << failure.differences;
    return report.join(QLatin1Char('\n'));
}

std::size_t ActionsPerSeed() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QUENNET_MODEL_ACTIONS", &ok);
    return ok && n > 0 ? std::size_t(n) : 2500;
}

}  // namespace

class Form1ModelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ModalWatchdog> watchdog;

private slots:
    void init() { watchdog = std::make_unique<ModalWatchdog>(); }

    void cleanup() {
        QVERIFY2(watchdog->unexpected.isEmpty(), qPrintable(watchdog->unexpected.join(", ")));
    }

    void windowFollowsTheModel_data() {
        QTest::addColumn<quint64>("seed");
        if (qEnvironmentVariableIsSet("QUENNET_MODEL_SEED")) {
            const quint64 seed = qgetenv("QUENNET_MODEL_SEED").toULongLong();
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
            return;
        }
        for (quint64 seed : {1u, 2u, 3u, 20240607u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void windowFollowsTheModel() {
        QFETCH(quint64, seed);
        const std::vector<Action> actions = RandomActions(seed, ActionsPerSeed());
        if (const auto failure = Replay(actions)) {
            QFAIL(
                qPrintable(FailureReport(QStringLiteral("seed %1").arg(seed), actions, *failure)));
        }
    }

    void scriptedCorners_data() {
        QTest::addColumn<int>("script");
        const std::vector<Script> scripts = Scripts();
        for (std::size_t i = 0; i < scripts.size(); ++i)
            QTest::newRow(scripts[i].name) << int(i);
    }

    void scriptedCorners() {
        QFETCH(int, script);
        const Script chosen = Scripts()[std::size_t(script)];
        if (const auto failure = Replay(chosen.actions)) {
            QFAIL(qPrintable(
                FailureReport(QString::fromLatin1(chosen.name), chosen.actions, *failure)));
        }
    }
};

QUENNET_UI_TEST_MAIN(Form1ModelTest)
#include "form1_model_test.moc"
