#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <limits>

#include "ui/widgets/access_keys.h"
#include "ui/widgets/amount_label.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/option_button.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/window/form1.h"

namespace quennet {
namespace {

const QString kWindowCaption = QStringLiteral("   Quennet");

// A new control with its name (also its objectName) and its place.
template <typename Control>
Control* Place(QWidget* parent, const char* name, const QRect& geometry) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

template <typename Control>
Control* Make(QWidget* parent, const char* name, const QRect& geometry, const QString& text = {}) {
    auto* control = Place<Control>(parent, name, geometry);
    if (!text.isEmpty())
        control->setText(text);
    return control;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QRect& geometry,
                     const QString& title = {}) {
    auto* frame = Place<QGroupBox>(parent, name, geometry);
    frame->setTitle(title);
    return frame;
}

// A straight line from (left, y) to (right, y), three pixels wide.
QFrame* MakeLine(QWidget* parent, const char* name, int leftTwips, int rightTwips, int yTwips) {
    auto* line = Place<QFrame>(
        parent, name, QRect(Twips(leftTwips), Twips(yTwips) - 1, Twips(rightTwips - leftTwips), 3));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setLineWidth(3);
    return line;
}

// Alt and the key of a key event, as a caption's access key is written; the
// keypad's Alt+digits are the same keys.
QKeyCombination AccessKey(const QKeyEvent& event) {
    return QKeyCombination(Qt::AltModifier, Qt::Key(event.key()));
}

}  // namespace

Form1::Form1(std::locale locale, MessageSeam showMessage, const std::function<void(QWidget&)>& show)
    : showMessage_(std::move(showMessage)), locale_(std::move(locale)) {
    BuildWindow();
    if (show)
        show(*this);
    BuildSelectionFrames();
    BuildButtons();
    BuildEntry();
    BuildAmounts();
    BuildDecoration();
    SetTabOrder();
    ConnectHandlers();
    // Controls made after their window was shown stay hidden until shown.
    if (isVisible()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    txtMovieTitle->setFocus();
}

void Form1::BuildWindow() {
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowCaption);
    setFont(DefaultControlFont());
    setGeometry(TwipsRect(1245, 1440, 7905, 6465));
    setFixedSize(size());
}

void Form1::BuildSelectionFrames() {
    Frame3 = MakeFrame(this, "Frame3", TwipsRect(5160, 1080, 2415, 1575));
    chkMember =
        Make<WrappingCheckBox>(Frame3, "chkMember", TwipsRect(480, 600, 1455, 375), "&Member");
    chkMember->setFont(ArialFont(12, true));

    Frame1 = MakeFrame(this, "Frame1", TwipsRect(2400, 1080, 2295, 1575));
    chkNewRelease = Make<WrappingCheckBox>(Frame1, "chkNewRelease", TwipsRect(360, 480, 1455, 615),
                                           "&New Release");
    chkNewRelease->setFont(ArialFont(12, true));

    Frame2 = MakeFrame(this, "Frame2", TwipsRect(240, 1080, 1695, 1575), "Movie Format");
    optVCR = Make<OptionButton>(Frame2, "optVCR", TwipsRect(240, 960, 1095, 330), "&VCR");
    optVCR->setFont(ArialFont(12, true));
    optDVD = Make<OptionButton>(Frame2, "optDVD", TwipsRect(240, 405, 1215, 330), "&DVD");
    optDVD->setFont(ArialFont(12, true));
}

void Form1::BuildButtons() {
    cmdExit = Make<QPushButton>(this, "cmdExit", TwipsRect(6000, 5760, 1575, 495), "E&xit");
    cmdSummary =
        Make<QPushButton>(this, "cmdSummary", TwipsRect(6000, 5040, 1575, 495), "&Summary");
    cmdOrderComplete = Make<QPushButton>(this, "cmdOrderComplete", TwipsRect(6000, 4320, 1575, 495),
                                         "&Order Complete");
    cmdOrderComplete->setEnabled(false);
    cmdClear = Make<QPushButton>(this, "cmdClear", TwipsRect(6000, 3600, 1575, 495),
                                 "&Clear For Next Item");
    cmdCalculate =
        Make<QPushButton>(this, "cmdCalculate", TwipsRect(6000, 2880, 1575, 495), "C&alculate");
    // Drawn as the default button; Enter itself is routed by RouteKey.
    cmdCalculate->setDefault(true);
}

void Form1::BuildEntry() {
    txtMovieTitle = Make<QLineEdit>(this, "txtMovieTitle", TwipsRect(1800, 240, 5775, 375));
    txtMovieTitle->setFont(MsSansSerifFont(12, true));
    // No length limit: QLineEdit's default is 32767 characters.
    txtMovieTitle->setMaxLength(std::numeric_limits<int>::max());
}

void Form1::BuildAmounts() {
    lblPriceList = Make<ClickableLabel>(this, "lblPriceList", TwipsRect(360, 2880, 2895, 375));
    lblPriceList->setFont(ArialFont(8.25, false));
    lblPriceList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its name while empty, and the hint a sighted clerk gets by pointing at
    // the blank strip.
    lblPriceList->setAccessibleName(QStringLiteral("Price list"));
    lblPriceList->setToolTip(QStringLiteral("Click to show or hide the price list"));

    const struct {
        QLabel** label;
        const char* name;
        int top;
        const char* caption;
    } amounts[] = {
        {&lblTotalAmount, "lblTotalAmount", 5400, "Total Amount Due"},
        {&lblDiscount, "lblDiscount", 4320, "Member Discount"},
        {&lblUnitPrice, "lblUnitPrice", 3480, "Unit Price"},
    };
    for (const auto& amount : amounts) {
        QLabel* label =
            Make<AmountLabel>(this, amount.name, TwipsRect(3240, amount.top, 1335, 495));
        label->setFont(ArialFont(14.25, true));
        // A screen reader speaks the amount as the name and the caption
        // beside it as the description.
        label->setAccessibleDescription(QString::fromLatin1(amount.caption));
        *amount.label = label;
    }
}

void Form1::BuildDecoration() {
    Image1 = Make<QLabel>(this, "Image1", TwipsRect(4320, 2760, 1215, 855));
    Image1->setPixmap(QPixmap(QStringLiteral(":/quennet/film_reel.gif")));
    Image1->setScaledContents(true);
    Image1->setAccessibleName(QStringLiteral("Film reel"));
    Image1->lower();

    Line2 = MakeLine(this, "Line2", 840, 5160, 6120);
    Line1 = MakeLine(this, "Line1", 840, 5160, 5160);
    Label3 = Make<QLabel>(this, "Label3", TwipsRect(1320, 5520, 1575, 255), "Total Amount Due");
    Label3->setFont(MsSansSerifFont(9.75, true));
    lblMD = Make<QLabel>(this, "lblMD", TwipsRect(840, 4440, 1935, 375), "Member Discount ");
    lblMD->setFont(MsSansSerifFont(9.75, true));
    Label1 = Make<QLabel>(this, "Label1", TwipsRect(1680, 3600, 1215, 375), "Unit Price");
    Label1->setFont(MsSansSerifFont(9.75, true));
    lblTitle = Make<QLabel>(this, "lblTitle", TwipsRect(360, 240, 1215, 255), "Movie Title");
    lblTitle->setFont(ArialFont(9.75, true));
    lblTitle->setBuddy(txtMovieTitle);
}

void Form1::SetTabOrder() {
    QWidget* const order[] = {txtMovieTitle, optDVD,   optVCR,           chkNewRelease, chkMember,
                              cmdCalculate,  cmdClear, cmdOrderComplete, cmdSummary,    cmdExit};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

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

    // Enter, Esc and the access keys reach the controls first; the filter
    // gives them their window-wide meaning.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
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

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (TakeWhileHandlerRuns(event))
        return true;
    switch (event->type()) {
        case QEvent::Shortcut:
            if (PressForAccessKey(watched, event)) {
                AnnounceChoice(static_cast<QWidget*>(watched));
                return true;
            }
            break;
        case QEvent::ShortcutOverride: {
            // The window's access keys are kept from Qt's shortcuts, which act
            // on them as they are typed. An assistive technology listening to
            // keys has Qt hold every key press until it has let it pass, so a
            // shortcut would overtake the typing and the Enter before it. As
            // key presses they come after those, and RouteKey presses their
            // control. A letter that two controls share stays with Qt, which
            // moves the focus between them. A held access key repeats; the
            // repeats become key presses too, which RouteKey drops.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
                (key->isAutoRepeat() || AccessKeyButtons(*this, AccessKey(*key)).size() == 1)) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            if (RouteKey(static_cast<QKeyEvent*>(event)))
                return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (!TakeWhileHandlerRuns(event) && !RouteKey(event))
        QWidget::keyPressEvent(event);
}

// The window behind a handler's message box takes no keys, clicks or access
// keys, also those that were queued before the box came up.
bool Form1::TakeWhileHandlerRuns(QEvent* event) const {
    if (!handlerRunning_)
        return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

// Esc presses Exit wherever the focus is. Enter presses the focused push
// button, or else Calculate while it is enabled; a held Enter presses once.
// An access key presses its control, the one that takes it when the key comes
// in. Alt with a key that types (an access key that no enabled control takes,
// or one held down) is dropped, so that it never lands in the title box;
// AltGr and Ctrl+Alt still type.
bool Form1::RouteKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier) {
        if (!event->isAutoRepeat()) {
            if (QAbstractButton* target = AccessKeyTarget(*this, AccessKey(*event))) {
                PressAccessKey(target);
                AnnounceChoice(target);
                return true;
            }
        }
        return !event->text().isEmpty() && event->text().front().isPrint();
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (event->key()) {
        case Qt::Key_Escape:
            cmdExit->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->isAutoRepeat())
                return true;
            if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
                focused->click();
            } else {
                cmdCalculate->click();
            }
            return true;
        default:
            return false;
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    cmdExit_Click();
    QWidget::closeEvent(event);
}

}  // namespace quennet
