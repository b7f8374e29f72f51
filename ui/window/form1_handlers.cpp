#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <exception>

#include "till/currency_text.h"
#include "till/ledger.h"
#include "till/summary.h"
#include "till/tariff.h"
#include "till/validation.h"
#include "ui/desktop/accessibility.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/option_button.h"
#include "ui/window/form1.h"

namespace quennet {
namespace {

const QString kEmptyOrderPrompt = QStringLiteral("THere is no order to complete!");
const QString kEmptyOrderTitle = QStringLiteral("ERROR, ERROR, ERROR");
const QString kConfirmOrderPrompt = QStringLiteral("Yes For Next Customer.\r\nNo to cancel");
const QString kSummaryTitle = QStringLiteral("Summary");
const QString kPriceListHidden = QStringLiteral("Price list hidden");
const QString kEntryCleared = QStringLiteral("Entry cleared");

constexpr int kFailureExitStatus = 1;

QString QStringFromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void Form1::ConnectHandlers() {
    Connect(cmdCalculate, &QPushButton::clicked, &Form1::cmdCalculate_Click);
    Connect(cmdClear, &QPushButton::clicked, &Form1::cmdClear_Click);
    Connect(optDVD, &QRadioButton::clicked, &Form1::optDVD_Click);
    Connect(optVCR, &QRadioButton::clicked, &Form1::optVCR_Click);
    Connect(chkNewRelease, &QCheckBox::clicked, &Form1::chkNewRelease_Click);
    Connect(chkMember, &QCheckBox::clicked, &Form1::chkMember_Click);
    Connect(lblPriceList, &ClickableLabel::clicked, &Form1::lblPriceList_Click);
    Connect(cmdOrderComplete, &QPushButton::clicked, &Form1::cmdOrderComplete_Click);
    Connect(cmdSummary, &QPushButton::clicked, &Form1::cmdSummary_Click);
    Connect(cmdExit, &QPushButton::clicked, &Form1::cmdExit_Click);
}

// One handler at a time: a click that Qt delivers while another handler waits
// on its message box (a late accessibility press) is dropped.
template <typename Control, typename Signal>
void Form1::Connect(Control* control, Signal signal, void (Form1::*handler)()) {
    connect(control, signal, this, [this, handler] {
        if (handlerRunning_)
            return;
        const QScopedValueRollback running(handlerRunning_, true);
        (this->*handler)();
    });
}

void Form1::cmdCalculate_Click() {
    // A click that reaches the button after it was disabled prices nothing.
    if (!cmdCalculate->isEnabled())
        return;
    Guarded("Calculate", [this] {
        const till::EntryVerdict verdict = till::ValidateEntry(
            txtMovieTitle->text().toStdString(), optDVD->isChecked(), optVCR->isChecked());
        if (!verdict.ok) {
            Tell(QStringFromUtf8(verdict.prompt), MessageStyle::Information,
                 QStringFromUtf8(verdict.title));
            if (verdict.focusTitle)
                txtMovieTitle->setFocus();
            ledger_.intEntryError = 1;
        }
        if (!cmdOrderComplete->isEnabled())
            cmdOrderComplete->setEnabled(true);
        if (ledger_.intEntryError == 1) {
            ledger_.intEntryError = 0;
            return;
        }
        const auto format = optDVD->isChecked() ? till::MovieFormat::DVD : till::MovieFormat::VCR;
        till::ChargeTexts texts;
        till::PriceItem(ledger_, format, chkNewRelease->isChecked(), chkMember->isChecked(),
                        MoneyFormat(), &texts);
        const AmountTexts amounts = {QString::fromStdWString(texts.unitPrice),
                                     QString::fromStdWString(texts.discount),
                                     QString::fromStdWString(texts.amountDue)};
        lblUnitPrice->setText(amounts[0]);
        chkMember->setEnabled(false);
        lblDiscount->setText(amounts[1]);
        lblTotalAmount->setText(amounts[2]);
        // Clear For Next Item is the clerk's next press, so the focus waits
        // there rather than wherever Qt would move it. The control that keeps
        // the focus is given the amounts before it takes it, so that a screen
        // reader speaks them with it once.
        const bool onCalculate = focusWidget() == cmdCalculate;
        SpeakResults(onCalculate ? cmdClear : focusWidget(), amounts);
        if (onCalculate)
            cmdClear->setFocus();
        cmdCalculate->setEnabled(false);
    });
}

void Form1::cmdClear_Click() {
    // Emptying a title box without the focus moves its caret, and a screen
    // reader that hears of the caret before the focus takes the title box for
    // one it has announced already and says nothing. A title box that keeps
    // the focus is not announced again, so the clearing is said.
    const bool focusStays = txtMovieTitle->hasFocus();
    const bool caretMoves = !txtMovieTitle->text().isEmpty();
    txtMovieTitle->setText(QString());
    ClearOptionButtons({optDVD, optVCR});
    chkNewRelease->setChecked(false);
    lblUnitPrice->setText(QString());
    lblDiscount->setText(QString());
    lblTotalAmount->setText(QString());
    cmdCalculate->setEnabled(true);
    SpeakResults(txtMovieTitle, {});
    txtMovieTitle->setFocus();
    if (focusStays) {
        Announce(txtMovieTitle, kEntryCleared);
    } else if (caretMoves && txtMovieTitle->hasFocus()) {
        Announce(txtMovieTitle,
                 QAccessible::queryAccessibleInterface(txtMovieTitle)->text(QAccessible::Name));
    }
}

void Form1::optDVD_Click() {
    NudgeTitle();
}

void Form1::optVCR_Click() {
    NudgeTitle();
}

void Form1::chkNewRelease_Click() {
    NudgeTitle();
}

// The clerk's one click on Member holds until the order completes.
void Form1::chkMember_Click() {
    NudgeTitle();
    chkMember->setEnabled(false);
}

// The list is spoken once as it appears, and its going is said; it is not
// one of the results that the focused control keeps.
void Form1::lblPriceList_Click() {
    QString spoken = kPriceListHidden;
    if (!lblPriceList->text().isEmpty()) {
        lblPriceList->setText(QString());
    } else {
        lblPriceList->setText(QStringFromUtf8(till::PRICE_LIST_TEXT));
        QStringList parts(lblPriceList->accessibleName());
        for (const QString& line : lblPriceList->text().split(QStringLiteral("\r\n")))
            parts << line.trimmed();
        spoken = parts.join(QStringLiteral(". "));
    }
    if (focusWidget())
        Announce(focusWidget(), spoken);
}

void Form1::cmdOrderComplete_Click() {
    if (!cmdOrderComplete->isEnabled())
        return;
    Guarded("Order Complete", [this] {
        if (!till::HasOpenOrder(ledger_)) {
            Tell(kEmptyOrderPrompt, MessageStyle::Critical, kEmptyOrderTitle);
            return;
        }
        if (Ask(kConfirmOrderPrompt) == MessageResult::No)
            return;
        bool memberOrder = false;
        if (chkMember->isChecked()) {
            memberOrder = true;
            chkMember->setChecked(false);
        }
        if (!chkMember->isEnabled())
            chkMember->setEnabled(true);
        till::CompleteOrder(ledger_, memberOrder);
        cmdClear_Click();
        cmdOrderComplete->setEnabled(false);
    });
}

void Form1::cmdSummary_Click() {
    Guarded("Summary", [this] {
        Tell(QStringFromUtf8(till::BuildSummaryText(ledger_, MoneyFormat())),
             MessageStyle::Information, kSummaryTitle);
    });
}

void Form1::cmdExit_Click() {
    QCoreApplication::exit(0);
}

// A choice made before the title is typed sends the clerk back to type it.
void Form1::NudgeTitle() {
    if (txtMovieTitle->text().isEmpty())
        txtMovieTitle->setFocus();
}

// The priced item's amounts, as a screen reader speaks them on `holder`: each
// amount after its label's caption; none when they are empty.
void Form1::SpeakResults(QWidget* holder, const AmountTexts& amounts) {
    const QLabel* const labels[] = {lblUnitPrice, lblDiscount, lblTotalAmount};
    QStringList parts;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        if (!amounts[i].isEmpty())
            parts << labels[i]->accessibleDescription() + u' ' + amounts[i];
    }
    spokenResults_.Describe(holder, parts);
}

const till::CurrencyFormat& Form1::MoneyFormat() {
    if (!currency_)
        currency_.emplace(chooseLocale_());
    return *currency_;
}

void Form1::Tell(const QString& prompt, MessageStyle style, const QString& title) {
    showMessage_(prompt, style, title);
}

MessageResult Form1::Ask(const QString& prompt) {
    return showMessage_(prompt, MessageStyle::YesNo, {});
}

// An overflow, or any other failure of a step, is fatal: the record is put
// back as it was before the step, the clerk is told what failed, and the
// program ends with a failure status. The exception stops here so that it
// never crosses Qt's event loop.
template <typename Step>
void Form1::Guarded(const char* what, Step&& step) {
    QString title = QStringLiteral("Error");
    QString report;
    try {
        step();
        return;
    } catch (const till::OverflowError& error) {
        title = QStringLiteral("Overflow");
        report = QStringLiteral("Fatal overflow: %1.").arg(QStringFromUtf8(error.what()));
    } catch (const std::exception& error) {
        report = QStringLiteral("%1 failed: %2.")
                     .arg(QString::fromLatin1(what), QStringFromUtf8(error.what()));
    } catch (...) {
        report = QStringLiteral("%1 failed.").arg(QString::fromLatin1(what));
    }
    // The ledger is as it was: PriceItem and CompleteOrder change it only once
    // they have worked it all out.
    Tell(report + QStringLiteral(" Quennet must close; the totals of this run are lost."),
         MessageStyle::Critical, title);
    QCoreApplication::exit(kFailureExitStatus);
}

}  // namespace quennet
