// Form1, the till's one window. It owns the TillState record for the whole
// run. Its three files: form1_layout.cpp builds every control from one table;
// form1_keys.cpp sees every key and click first, gives Enter, Esc and the
// access keys their window-wide meaning and keeps input from the window while
// a handler waits on its message box, which comes back to the front when the
// window is activated or reached then; form1_handlers.cpp connects the
// controls to their Click handlers, which read the controls, call the till
// logic, write the amount labels and talk to the clerk through the message
// seam.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <locale>
#include <optional>

#include "till/currency.h"
#include "till/currency_text.h"
#include "till/ledger.h"
#include "ui/widgets/message_box.h"
#include "ui/window/form1_speech.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quennet {

class ClickableLabel;

class Form1 : public QWidget {
    Q_OBJECT
public:
    // Amounts are written in the format that `chooseLocale` gives (main()
    // passes the till's own choice); it is asked once, for the first amount or
    // the Summary, as nothing the clerk first sees needs it and choosing it
    // pages in the C library's locale data. Without a seam the window shows
    // real message boxes. `show`, when given, shows the window once its title and
    // size are set, and the controls are then built while the window system
    // maps it; the first frame still holds every control, as nothing is
    // painted before control returns to the event loop.
    explicit Form1(std::function<till::CurrencyFormat()> chooseLocale, MessageSeam showMessage = {},
                   const std::function<void(QWidget&)>& show = {});

    const till::TillState& Ledger() const { return ledger_; }

protected:
    // form1_keys.cpp
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Writes the record for tests and benchmarks (support/form1_ledger.h).
    friend struct Form1Ledger;

    // form1_layout.cpp
    struct ControlRow;
    template <auto member, typename Kind>
    static QWidget* Create(Form1& form, QWidget* parent, const ControlRow& row);
    void BuildWindow();
    void BuildControls();
    void ApplySettings();
    void DescribeForScreenReader();

    // form1_keys.cpp
    void WatchInput(QObject* child);
    QWidget* KeyReceiver();
    bool SwallowWhileHandlerRuns(QEvent* event);
    void BringBoxBack();
    bool RouteKey(QKeyEvent* event);

    // form1_handlers.cpp
    void ConnectHandlers();
    template <typename Control, typename Signal>
    void Connect(Control* control, Signal signal, void (Form1::*handler)());

    void cmdCalculate_Click();
    void cmdClear_Click();
    void optDVD_Click();
    void optVCR_Click();
    void chkNewRelease_Click();
    void chkMember_Click();
    void lblPriceList_Click();
    void cmdOrderComplete_Click();
    void cmdSummary_Click();
    void cmdExit_Click();

    void NudgeTitle();
    // The unit price, discount and amount due, as their labels show them.
    using AmountTexts = std::array<QString, 3>;
    void SpeakResults(QWidget* holder, const AmountTexts& amounts);
    // The currency format of the chosen locale, made at its first use.
    const till::CurrencyFormat& MoneyFormat();
    // Tells the clerk in a box with an OK button, through the seam.
    void Tell(const QString& prompt, MessageStyle style, const QString& title = {});
    // Asks the clerk in the Yes/No box, through the seam.
    MessageResult Ask(const QString& prompt);
    template <typename Step>
    void Guarded(const char* what, Step&& step);

    till::TillState ledger_;
    // The seam given, or the real message boxes over this window.
    MessageSeam showMessage_;
    std::function<till::CurrencyFormat()> chooseLocale_;
    std::optional<till::CurrencyFormat> currency_;
    // Set while a handler runs. Only a message box can bring input in then,
    // and that input neither acts on the window nor starts another handler.
    bool handlerRunning_ = false;
    SpokenResults spokenResults_;

    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkMember = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chkNewRelease = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optVCR = nullptr;
    QRadioButton* optDVD = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdSummary = nullptr;
    QPushButton* cmdOrderComplete = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCalculate = nullptr;
    QLineEdit* txtMovieTitle = nullptr;
    QLabel* Image1 = nullptr;
    ClickableLabel* lblPriceList = nullptr;
    QLabel* lblTotalAmount = nullptr;
    QLabel* lblDiscount = nullptr;
    QLabel* lblUnitPrice = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblMD = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblTitle = nullptr;
};

}  // namespace quennet
