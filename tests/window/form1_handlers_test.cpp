// The clerk's work end to end on the real window: typed titles, clicks
// through the window, Enter, Esc and access keys, with every message box
// answered and recorded by the seam.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "support/form1_ledger.h"
#include "tests/ui_test_support.h"
#include "tests/window/shown_texts.h"
#include "till/currency_text.h"
#include "till/tariff.h"

using namespace quennet_test;

Q_DECLARE_METATYPE(quennet::MessageStyle)

namespace {}  // namespace

class Form1HandlersTest : public WindowTest {
    Q_OBJECT

private:
    // A mouse click as the clerk makes it: on the indicator of a check box or
    // option button, in the middle of a push button.
    void Click(const char* name) {
        QWidget* control = W(name);
        if (qobject_cast<QPushButton*>(control)) {
            ClickThroughWindow(control);
        } else {
            ClickIndicator(control);
        }
    }

    // The window as it stands at start, the run's totals aside.
    void VerifyStartState() {
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), QString());
        for (const char* name : {"optDVD", "optVCR", "chkNewRelease", "chkMember"}) {
            QVERIFY2(!W<QAbstractButton>(name)->isChecked(), name);
        }
        QVERIFY(W("chkMember")->isEnabled());
        QVERIFY(W("cmdCalculate")->isEnabled());
        QVERIFY(!W("cmdOrderComplete")->isEnabled());
        QCOMPARE(Amounts(), (QStringList{"", "", ""}));
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        QCOMPARE(window->Ledger().intUnitCount, 0);
        QCOMPARE(window->Ledger().curTotalAmount, till::Currency{});
    }

private slots:

    void pricesTheFourChargesIntoTheLabels_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("newRelease");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QStringList>("amounts");
        const QString euro = QStringLiteral("\u00A0\u20AC").right(1);
        struct Kind {
            const char* format;
            bool newRelease;
            QStringList dollars, dollarsMember, euros, eurosMember;
        };
        const Kind kinds[] = {
            {"DVD",
             true,
             {"$3.00", "$0.00", "$3.00"},
             {"$3.00", "$0.30", "$2.70"},
             {"3,00 ", "0,00 ", "3,00 "},
             {"3,00 ", "0,30 ", "2,70 "}},
            {"DVD",
             false,
             {"$2.50", "$0.00", "$2.50"},
             {"$2.50", "$0.25", "$2.25"},
             {"2,50 ", "0,00 ", "2,50 "},
             {"2,50 ", "0,25 ", "2,25 "}},
            {"VCR",
             true,
             {"$2.00", "$0.00", "$2.00"},
             {"$2.00", "$0.20", "$1.80"},
             {"2,00 ", "0,00 ", "2,00 "},
             {"2,00 ", "0,20 ", "1,80 "}},
            {"VCR",
             false,
             {"$1.80", "$0.00", "$1.80"},
             {"$1.80", "$0.18", "$1.62"},
             {"1,80 ", "0,00 ", "1,80 "},
             {"1,80 ", "0,18 ", "1,62 "}},
        };
        const auto withEuro = [&](QStringList texts) {
            for (QString& text : texts)
                text += euro;
            return texts;
        };
        for (const Kind& k : kinds) {
            const QString name =
                QString::fromLatin1(k.format) + (k.newRelease ? " new" : " regular");
            QTest::newRow(qPrintable("$ " + name))
                << "built-in" << k.format << k.newRelease << false << k.dollars;
            QTest::newRow(qPrintable("$ member " + name))
                << "built-in" << k.format << k.newRelease << true << k.dollarsMember;
            QTest::newRow(qPrintable("de_DE " + name))
                << "de_DE.UTF-8" << k.format << k.newRelease << false << withEuro(k.euros);
            QTest::newRow(qPrintable("de_DE member " + name))
                << "de_DE.UTF-8" << k.format << k.newRelease << true << withEuro(k.eurosMember);
        }
    }

    void pricesTheFourChargesIntoTheLabels() {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(bool, newRelease);
        QFETCH(bool, member);
        QFETCH(QStringList, amounts);
        std::optional<std::locale> pinned = till::BuiltInDollarLocale();
        if (locale != QStringLiteral("built-in"))
            pinned = test_locales::Installed(locale.toStdString());
        QUENNET_REQUIRE(pinned, test_locales::MissingMessage(locale.toStdString()));
        QVERIFY(Open(*pinned));

        TypeTitle(QStringLiteral("Alien"));
        Click(format == QStringLiteral("DVD") ? "optDVD" : "optVCR");
        if (newRelease)
            Click("chkNewRelease");
        if (member)
            Click("chkMember");
        PressKey(*window, Qt::Key_Return);

        QCOMPARE(Amounts(), amounts);
        for (const QString& text : Amounts()) {
            QVERIFY(till::ParseCurrencyText(text.toStdString(), *pinned) > till::Currency{} ||
                    text == amounts[1]);
        }
        QVERIFY(!W("cmdCalculate")->isEnabled());
        QVERIFY(!W("chkMember")->isEnabled());
        QCOMPARE(W<QCheckBox>("chkMember")->isChecked(), member);
        QVERIFY(W("cmdOrderComplete")->isEnabled());
        QCOMPARE(window->Ledger().intUnitCount, 1);
        QVERIFY(seam.calls.empty());
    }

    // The window asks for its locale once, for the first amount it writes or
    // the Summary, and keeps it for every later amount.
    void asksForTheLocaleOnceAtTheFirstAmount_data() {
        QTest::addColumn<bool>("summaryFirst");
        QTest::newRow("an item priced first") << false;
        QTest::newRow("the Summary first") << true;
    }

    void asksForTheLocaleOnceAtTheFirstAmount() {
        QFETCH(bool, summaryFirst);
        int asked = 0;
        window = std::make_unique<quennet::Form1>(
            [&asked] {
                ++asked;
                return till::CurrencyFormat(till::BuiltInDollarLocale());
            },
            seam.Seam());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(asked, 0);

        if (summaryFirst) {
            QVERIFY(PressSummary().contains(QStringLiteral("$0.00")));
            QCOMPARE(asked, 1);
        }
        TypeTitle(QStringLiteral("Alien"));
        Click("optDVD");
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(Amounts(), (QStringList{"$2.50", "$0.00", "$2.50"}));
        QCOMPARE(asked, 1);
        Click("cmdClear");
        TypeTitle(QStringLiteral("Jaws"));
        Click("optVCR");
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(Amounts(), (QStringList{"$1.80", "$0.00", "$1.80"}));
        QVERIFY(PressSummary().contains(QStringLiteral("$4.30")));
        QCOMPARE(asked, 1);
    }

    void entryErrors_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing, clicked") << ""
                                          << ""
                                          << "click" << kBothEntryErrors << "Entry Errors"
                                          << "txtMovieTitle";
        QTest::newRow("nothing, Enter") << ""
                                        << ""
                                        << "enter" << kBothEntryErrors << "Entry Errors"
                                        << "txtMovieTitle";
        QTest::newRow("no title, DVD") << ""
                                       << "optDVD"
                                       << "click" << kNoTitle << "Entry Error"
                                       << "txtMovieTitle";
        QTest::newRow("no title, VCR, Enter") << ""
                                              << "optVCR"
                                              << "enter" << kNoTitle << "Entry Error"
                                              << "txtMovieTitle";
        QTest::newRow("no format, clicked") << "Alien"
                                            << ""
                                            << "click" << kNoFormat << "Entry Error"
                                            << "cmdCalculate";
        QTest::newRow("no format, Enter in title") << "Alien"
                                                   << ""
                                                   << "enter" << kNoFormat << "Entry Error"
                                                   << "txtMovieTitle";
        QTest::newRow("spaces, no format") << "   "
                                           << ""
                                           << "click" << kNoFormat << "Entry Error"
                                           << "cmdCalculate";
    }

    void entryErrors() {
        QFETCH(QString, title);
        QFETCH(QString, format);
        QFETCH(QString, press);
        QFETCH(QString, prompt);
        QFETCH(QString, boxTitle);
        QFETCH(QString, focus);
        if (!format.isEmpty())
            Click(qPrintable(format));
        if (!title.isEmpty())
            TypeTitle(title);
        W("txtMovieTitle")->setFocus();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (press == QStringLiteral("click")) {
                Click("cmdCalculate");
            } else {
                PressKey(*window, Qt::Key_Return);
            }
            QCOMPARE(seam.calls.size(), std::size_t(attempt));
            QCOMPARE(seam.calls.back(), (MessageCall{prompt, MessageStyle::Information, boxTitle}));
            QCOMPARE(FocusName(), focus);
            QVERIFY(W("cmdOrderComplete")->isEnabled());
            QVERIFY(W("cmdCalculate")->isEnabled());
            QCOMPARE(Amounts(), (QStringList{"", "", ""}));
            QCOMPARE(window->Ledger(), till::TillState{});
            if (focus == QStringLiteral("txtMovieTitle") && press == QStringLiteral("click")) {
                W("cmdCalculate")->setFocus();
            }
        }
    }

    void titleNudge_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("titleTyped");
        for (const char* name : {"optDVD", "optVCR", "chkNewRelease", "chkMember"}) {
            QTest::newRow(qPrintable(QString(name) + " before the title")) << name << false;
            QTest::newRow(qPrintable(QString(name) + " after the title")) << name << true;
        }
    }

    void titleNudge() {
        QFETCH(QString, control);
        QFETCH(bool, titleTyped);
        if (titleTyped)
            TypeTitle(QStringLiteral(" "));
        Click(qPrintable(control));
        QVERIFY(W<QAbstractButton>(qPrintable(control))->isChecked());
        if (!titleTyped) {
            QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        } else if (control != QStringLiteral("chkMember")) {
            QCOMPARE(FocusName(), control);
        }
        // Member locks on its first click, before any item is priced.
        QCOMPARE(W("chkMember")->isEnabled(), control != QStringLiteral("chkMember"));
    }

    void focusWaitsOnClearAfterCalculate() {
        TypeTitle(QStringLiteral("Alien"));
        Click("optDVD");
        Click("cmdCalculate");
        QVERIFY(!W("cmdCalculate")->isEnabled());
        QCOMPARE(FocusName(), QStringLiteral("cmdClear"));
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(Amounts(), (QStringList{"", "", ""}));
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        // Alt+A presses Calculate without taking the focus, which stays put.
        QTest::keyClicks(W("txtMovieTitle"), QStringLiteral("Heat"));
        PressKey(*window, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(W<QRadioButton>("optVCR")->isChecked());
        PressKey(*window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(Amounts(), (QStringList{"$1.80", "$0.00", "$1.80"}));
        QCOMPARE(FocusName(), QStringLiteral("optVCR"));
    }

    void clearBeforeAnyCalculateChangesNothingInTheLedger() {
        TypeTitle(QStringLiteral("Alien"));
        Click("optVCR");
        Click("chkNewRelease");
        Click("cmdClear");
        QCOMPARE(window->Ledger(), till::TillState{});
        VerifyStartState();
    }

    void priceListToggles() {
        auto* list = W<QLabel>("lblPriceList");
        ClickThroughWindow(list);
        QCOMPARE(list->text(), QString::fromUtf8(till::PRICE_LIST_TEXT.data()));
        ClickThroughWindow(list);
        QCOMPARE(list->text(), QString());
    }

    void aWholeRun() {
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "0", "0", "$0.00"}));

        // A member, ticked before the first item: every item is discounted.
        Click("chkMember");
        QVERIFY(W<QCheckBox>("chkMember")->isChecked());
        QVERIFY(!W("chkMember")->isEnabled());
        TypeTitle(QStringLiteral("Alien"));
        Click("optDVD");
        Click("chkNewRelease");
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(Amounts(), (QStringList{"$3.00", "$0.30", "$2.70"}));
        // Changing the entry after Calculate prices nothing again.
        Click("optVCR");
        Click("chkNewRelease");
        QCOMPARE(Amounts(), (QStringList{"$3.00", "$0.30", "$2.70"}));
        QCOMPARE(window->Ledger().intUnitCount, 1);
        Click("cmdClear");
        QVERIFY(W<QCheckBox>("chkMember")->isChecked());
        QVERIFY(!W("chkMember")->isEnabled());
        TypeTitle(QStringLiteral("Heat"));
        Click("optVCR");
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(Amounts(), (QStringList{"$1.80", "$0.18", "$1.62"}));
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "1", "1", "0", "2", "$4.32", "0", "0", "$0.00"}));
        Click("cmdOrderComplete");
        QCOMPARE(seam.calls.back(), (MessageCall{kConfirmPrompt, MessageStyle::YesNo, QString()}));
        VerifyStartState();
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "1", "1", "$4.32"}));

        // Not a member, two items, driven from the keyboard.
        TypeTitle(QStringLiteral("Up"));
        PressKey(*window, Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(W<QRadioButton>("optDVD")->isChecked());
        PressKey(*window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(Amounts(), (QStringList{"$2.50", "$0.00", "$2.50"}));
        QVERIFY(!W("chkMember")->isEnabled());
        PressKey(*window, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        QTest::keyClicks(W("txtMovieTitle"), QStringLiteral("Jaws"));
        Click("optVCR");
        Click("chkNewRelease");
        Click("cmdCalculate");
        QCOMPARE(Amounts(), (QStringList{"$2.00", "$0.00", "$2.00"}));
        QCOMPARE(PressSummary(),
                 SummaryText({"1", "0", "0", "1", "2", "$4.50", "1", "1", "$4.32"}));
        PressKey(*window, Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(window->Ledger().intCustomerCount, 2);
        VerifyStartState();
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "1", "2", "$8.82"}));

        // A member ticked after the title, one regular DVD.
        TypeTitle(QStringLiteral("Big"));
        Click("chkMember");
        Click("optDVD");
        Click("cmdCalculate");
        QCOMPARE(Amounts(), (QStringList{"$2.50", "$0.25", "$2.25"}));
        Click("cmdOrderComplete");
        VerifyStartState();
        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "2", "3", "$11.07"}));
    }

    void orderCompleteRefusesAnEmptyOrder() {
        Click("cmdCalculate");  // fails, and enables Order Complete
        QVERIFY(W("cmdOrderComplete")->isEnabled());
        Click("cmdOrderComplete");
        QCOMPARE(seam.calls.size(), std::size_t(2));
        QCOMPARE(seam.calls.back(), (MessageCall{"THere is no order to complete!",
                                                 MessageStyle::Critical, "ERROR, ERROR, ERROR"}));
        QVERIFY(W("cmdOrderComplete")->isEnabled());
        QCOMPARE(window->Ledger(), till::TillState{});
    }

    void orderCompleteAnsweredNoChangesNothing() {
        TypeTitle(QStringLiteral("Alien"));
        Click("optDVD");
        Click("chkMember");
        Click("cmdCalculate");
        const till::TillState before = window->Ledger();
        seam.answers = {MessageResult::No};
        Click("cmdOrderComplete");
        QCOMPARE(seam.calls.back(), (MessageCall{kConfirmPrompt, MessageStyle::YesNo, QString()}));
        QCOMPARE(window->Ledger(), before);
        QCOMPARE(Amounts(), (QStringList{"$2.50", "$0.25", "$2.25"}));
        QVERIFY(W<QCheckBox>("chkMember")->isChecked());
        QVERIFY(!W("chkMember")->isEnabled());
        QVERIFY(W("cmdOrderComplete")->isEnabled());
        QCOMPARE(W<QLineEdit>("txtMovieTitle")->text(), QStringLiteral("Alien"));
    }

    void orderCompleteLeavesAnUncalculatedEntryUnpriced() {
        TypeTitle(QStringLiteral("Alien"));
        Click("optVCR");
        Click("cmdCalculate");
        Click("cmdClear");
        TypeTitle(QStringLiteral("Heat"));
        Click("optDVD");
        Click("cmdOrderComplete");
        VerifyStartState();
        QCOMPARE(window->Ledger().curRunningTotal, till::Currency::FromCount(18000));
        QCOMPARE(window->Ledger().intMemberCount, 0);
        QCOMPARE(window->Ledger().intCustomerCount, 1);
    }

    void exitAndCloseEndTheLoop() {
        QCOMPARE(RunEventLoop([this] { Click("cmdExit"); }), 0);
        QVERIFY(seam.calls.empty());
        QCOMPARE(RunEventLoop([this] { PressKey(*window, Qt::Key_Escape); }), 0);
        QCOMPARE(RunEventLoop([this] { window->close(); }), 0);
    }

    // Overflow: the clerk is told, the loop ends with a failure status and the
    // record is as it was before the press.
    void overflowEndsTheProgram_data() {
        QTest::addColumn<QString>("counter");
        QTest::newRow("unit count on Calculate") << "unit";
        QTest::newRow("customer count on Order Complete") << "customer";
    }

    void overflowEndsTheProgram() {
        QFETCH(QString, counter);
        TypeTitle(QStringLiteral("Alien"));
        Click("optDVD");
        Click("chkMember");
        if (counter == QStringLiteral("customer")) {
            Click("cmdCalculate");
            quennet::Form1Ledger::Of(*window).intCustomerCount = 32767;
        } else {
            quennet::Form1Ledger::Of(*window).intUnitCount = 32767;
        }
        const till::TillState before = window->Ledger();
        const QStringList amountsBefore = Amounts();
        const int status = RunEventLoop([this, counter] {
            Click(counter == QStringLiteral("customer") ? "cmdOrderComplete" : "cmdCalculate");
        });
        QCOMPARE(status, 1);
        QVERIFY(!seam.calls.empty());
        const MessageCall& report = seam.calls.back();
        QCOMPARE(report.style, MessageStyle::Critical);
        QCOMPARE(report.title, QStringLiteral("Overflow"));
        QVERIFY2(report.prompt.contains(QStringLiteral("overflow"), Qt::CaseInsensitive),
                 qPrintable(report.prompt));
        QVERIFY2(report.prompt.contains(counter + QStringLiteral(" count")),
                 qPrintable(report.prompt));
        QCOMPARE(window->Ledger(), before);
        QCOMPARE(Amounts(), amountsBefore);
    }

    // Any other failure of the till logic is reported and ends the program in
    // the same way; here a locale that shows seven decimal places, which the
    // money text refuses.
    void unexpectedFailureEndsTheProgram_data() {
        QTest::addColumn<QString>("press");
        QTest::newRow("Calculate") << "cmdCalculate";
        QTest::newRow("Summary") << "cmdSummary";
    }

    void unexpectedFailureEndsTheProgram() {
        QFETCH(QString, press);
        struct SevenPlaces : std::moneypunct<wchar_t, false> {
            int do_frac_digits() const override { return 7; }
            string_type do_curr_symbol() const override { return L"$"; }
        };
        QVERIFY(Open(std::locale(std::locale::classic(), new SevenPlaces)));
        TypeTitle(QStringLiteral("Alien"));
        Click("optDVD");
        const till::TillState before = window->Ledger();
        const int status = RunEventLoop([&] { Click(qPrintable(press)); });
        QCOMPARE(status, 1);
        QCOMPARE(seam.calls.size(), std::size_t(1));
        const MessageCall& report = seam.calls.back();
        QCOMPARE(report.style, MessageStyle::Critical);
        QCOMPARE(report.title, QStringLiteral("Error"));
        const QString what = press == QStringLiteral("cmdCalculate") ? "Calculate" : "Summary";
        QCOMPARE(report.prompt, what + QStringLiteral(" failed: locale shows an unsupported number "
                                                      "of decimal places. Quennet must close; the "
                                                      "totals of this run are lost."));
        QCOMPARE(window->Ledger(), before);
        QCOMPARE(Amounts(), (QStringList{"", "", ""}));
    }
};

QUENNET_UI_TEST_MAIN(Form1HandlersTest)
#include "form1_handlers_test.moc"
