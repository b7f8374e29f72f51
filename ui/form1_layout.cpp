#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

#include "ui/form1.h"
#include "ui/toolkit.h"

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

}  // namespace

Form1::Form1(MessageSeam showMessage, std::locale locale)
    : showMessage_(std::move(showMessage)), locale_(std::move(locale)) {
    BuildWindow();
    BuildSelectionFrames();
    BuildButtons();
    BuildEntry();
    BuildAmounts();
    BuildDecoration();
    SetTabOrder();
    ConnectHandlers();
    txtMovieTitle->setFocus();
}

void Form1::BuildWindow() {
    InstallAccessibleInterfaces();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowCaption);
    // The toolkit's default font of every control that names none.
    setFont(MsSansSerifFont(8.25, false));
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
    optVCR = Make<QRadioButton>(Frame2, "optVCR", TwipsRect(240, 960, 1095, 330), "&VCR");
    optVCR->setFont(ArialFont(12, true));
    optDVD = Make<QRadioButton>(Frame2, "optDVD", TwipsRect(240, 405, 1215, 330), "&DVD");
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
        QLabel* label = Make<QLabel>(this, amount.name, TwipsRect(3240, amount.top, 1335, 495));
        label->setFont(ArialFont(14.25, true));
        StyleAmountLabel(label);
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
    connect(cmdCalculate, &QPushButton::clicked, this, &Form1::cmdCalculate_Click);
    connect(cmdClear, &QPushButton::clicked, this, &Form1::cmdClear_Click);
    connect(optDVD, &QRadioButton::clicked, this, &Form1::optDVD_Click);
    connect(optVCR, &QRadioButton::clicked, this, &Form1::optVCR_Click);
    connect(chkNewRelease, &QCheckBox::clicked, this, &Form1::chkNewRelease_Click);
    connect(chkMember, &QCheckBox::clicked, this, &Form1::chkMember_Click);
    connect(lblPriceList, &ClickableLabel::clicked, this, &Form1::lblPriceList_Click);
    connect(cmdOrderComplete, &QPushButton::clicked, this, &Form1::cmdOrderComplete_Click);
    connect(cmdSummary, &QPushButton::clicked, this, &Form1::cmdSummary_Click);
    connect(cmdExit, &QPushButton::clicked, this, &Form1::cmdExit_Click);

    auto* chooser = new ChooseOnAccessKey(this);
    optDVD->installEventFilter(chooser);
    optVCR->installEventFilter(chooser);

    // Enter and Esc reach the controls first; RouteKey gives them their
    // window-wide meaning.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && RouteKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent* event) {
    if (!RouteKey(event))
        QWidget::keyPressEvent(event);
}

// Esc presses Exit wherever the focus is. Enter presses the focused push
// button, or else Calculate while it is enabled.
bool Form1::RouteKey(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
        case Qt::Key_Escape:
            cmdExit->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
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
