// The window's controls, built from one table that lists each control as the
// layout gives it: name, kind, container, place and size in twips, text, font
// and tab index, in the order the window creates them. What the table has no
// column for follows it: the other settings, then what a screen reader is told
// beyond the captions.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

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

// The kind of a straight line, three pixels wide, from its left end as long as
// its width.
struct Line {};

// The layout draws its lines three pixels wide.
constexpr int kLineThickness = 3;
// Centred: the line's middle pixel lies on the row the table gives it.
constexpr int kLineTopOffset = -(kLineThickness / 2);

enum class Family { Toolkit, Arial, MsSansSerif };

struct FontColumn {
    Family family = Family::Toolkit;
    qreal points = 0;
    bool bold = false;
};

constexpr FontColumn kToolkitFont{};
constexpr bool kBold = true;
constexpr FontColumn Arial(qreal points, bool bold = false) {
    return {Family::Arial, points, bold};
}
constexpr FontColumn MsSansSerif(qreal points, bool bold = false) {
    return {Family::MsSansSerif, points, bold};
}

// The picture and the lines have no tab index; labels and frames have one,
// and take no focus all the same.
constexpr int kNoTabIndex = -1;

}  // namespace

struct Form1::ControlRow {
    QWidget* (*create)(Form1& form, QWidget* parent, const ControlRow& row);
    const char* name;
    QGroupBox* Form1::*inside;  // null: the window itself
    QPoint at;                  // left, top
    QSize size;                 // width × height
    const char* text;
    FontColumn font;
    int tabIndex;
};

// A control of `Kind` in `parent`, its name (also its objectName), place, size,
// text and font from `row`, kept in `member`.
template <auto member, typename Kind>
QWidget* Form1::Create(Form1& form, QWidget* parent, const ControlRow& row) {
    const QRect box = TwipsRect(row.at.x(), row.at.y(), row.size.width(), row.size.height());
    QWidget* control = nullptr;
    if constexpr (std::is_same_v<Kind, Line>) {
        auto* line = new QFrame(parent);
        line->setGeometry(box.left(), box.top() + kLineTopOffset, box.width(), kLineThickness);
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        line->setLineWidth(kLineThickness);
        form.*member = line;
        control = line;
    } else {
        auto* made = new Kind(parent);
        made->setGeometry(box);
        const QString text = QString::fromUtf8(row.text);
        if constexpr (std::is_base_of_v<QGroupBox, Kind>) {
            made->setTitle(text);
        } else if (!text.isEmpty()) {
            made->setText(text);
        }
        form.*member = made;
        control = made;
    }
    control->setObjectName(QString::fromLatin1(row.name));
    switch (row.font.family) {
        case Family::Toolkit:
            break;
        case Family::Arial:
            control->setFont(ArialFont(row.font.points, row.font.bold));
            break;
        case Family::MsSansSerif:
            control->setFont(MsSansSerifFont(row.font.points, row.font.bold));
            break;
    }
    return control;
}

Form1::Form1(std::function<till::CurrencyFormat()> chooseLocale, MessageSeam showMessage,
             const std::function<void(QWidget&)>& show)
    : showMessage_(showMessage ? std::move(showMessage) : MessageBoxesOver(this)),
      chooseLocale_(std::move(chooseLocale)) {
    BuildWindow();
    if (show)
        show(*this);
    BuildControls();
    ApplySettings();
    DescribeForScreenReader();
    ConnectHandlers();
    // Controls made after their window was shown stay hidden until shown.
    if (isVisible()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    txtMovieTitle->setFocus();
}

void Form1::BuildWindow() {
    // Of a fixed size, so no maximise button where Qt draws the title bar
    // (GNOME on Wayland).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowCaption);
    setFont(DefaultControlFont());
    setGeometry(TwipsRect(1245, 1440, 7905, 6465));
    setFixedSize(size());
}

#define CONTROL(name, Kind) &Form1::Create<&Form1::name, Kind>, #name

void Form1::BuildControls() {
    constexpr QGroupBox* Form1::*kWindow = nullptr;
    // clang-format off
    static const ControlRow kControls[] = {
        // Name, kind                               Inside           Left, top      Width × height   Text                     Font                       Tab index
        {CONTROL(Frame3, QGroupBox),                kWindow,         {5160, 1080},  {2415, 1575},    "",                      kToolkitFont,              16},
        {CONTROL(chkMember, WrappingCheckBox),      &Form1::Frame3,  {480, 600},    {1455, 375},     "&Member",               Arial(12, kBold),          5},
        {CONTROL(Frame1, QGroupBox),                kWindow,         {2400, 1080},  {2295, 1575},    "",                      kToolkitFont,              12},
        {CONTROL(chkNewRelease, WrappingCheckBox),  &Form1::Frame1,  {360, 480},    {1455, 615},     "&New Release",          Arial(12, kBold),          4},
        {CONTROL(Frame2, QGroupBox),                kWindow,         {240, 1080},   {1695, 1575},    "Movie Format",          kToolkitFont,              11},
        {CONTROL(optVCR, OptionButton),             &Form1::Frame2,  {240, 960},    {1095, 330},     "&VCR",                  Arial(12, kBold),          3},
        {CONTROL(optDVD, OptionButton),             &Form1::Frame2,  {240, 405},    {1215, 330},     "&DVD",                  Arial(12, kBold),          2},
        {CONTROL(cmdExit, QPushButton),             kWindow,         {6000, 5760},  {1575, 495},     "E&xit",                 kToolkitFont,              10},
        {CONTROL(cmdSummary, QPushButton),          kWindow,         {6000, 5040},  {1575, 495},     "&Summary",              kToolkitFont,              9},
        {CONTROL(cmdOrderComplete, QPushButton),    kWindow,         {6000, 4320},  {1575, 495},     "&Order Complete",       kToolkitFont,              8},
        {CONTROL(cmdClear, QPushButton),            kWindow,         {6000, 3600},  {1575, 495},     "&Clear For Next Item",  kToolkitFont,              7},
        {CONTROL(cmdCalculate, QPushButton),        kWindow,         {6000, 2880},  {1575, 495},     "C&alculate",            kToolkitFont,              6},
        {CONTROL(txtMovieTitle, QLineEdit),         kWindow,         {1800, 240},   {5775, 375},     "",                      MsSansSerif(12, kBold),    1},
        {CONTROL(Image1, QLabel),                   kWindow,         {4320, 2760},  {1215, 855},     "",                      kToolkitFont,              kNoTabIndex},
        {CONTROL(lblPriceList, ClickableLabel),     kWindow,         {360, 2880},   {2895, 375},     "",                      Arial(8.25),               20},
        {CONTROL(lblTotalAmount, AmountLabel),      kWindow,         {3240, 5400},  {1335, 495},     "",                      Arial(14.25, kBold),       19},
        {CONTROL(lblDiscount, AmountLabel),         kWindow,         {3240, 4320},  {1335, 495},     "",                      Arial(14.25, kBold),       18},
        {CONTROL(lblUnitPrice, AmountLabel),        kWindow,         {3240, 3480},  {1335, 495},     "",                      Arial(14.25, kBold),       17},
        // The lines run from 5160 to 840, 4320 long.
        {CONTROL(Line2, Line),                      kWindow,         {840, 6120},   {4320, 0},       "",                      kToolkitFont,              kNoTabIndex},
        {CONTROL(Line1, Line),                      kWindow,         {840, 5160},   {4320, 0},       "",                      kToolkitFont,              kNoTabIndex},
        {CONTROL(Label3, QLabel),                   kWindow,         {1320, 5520},  {1575, 255},     "Total Amount Due",      MsSansSerif(9.75, kBold),  15},
        {CONTROL(lblMD, QLabel),                    kWindow,         {840, 4440},   {1935, 375},     "Member Discount ",      MsSansSerif(9.75, kBold),  14},
        {CONTROL(Label1, QLabel),                   kWindow,         {1680, 3600},  {1215, 375},     "Unit Price",            MsSansSerif(9.75, kBold),  13},
        {CONTROL(lblTitle, QLabel),                 kWindow,         {360, 240},    {1215, 255},     "Movie Title",           Arial(9.75, kBold),        0},
    };
    // clang-format on

    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const ControlRow& row : kControls) {
        QWidget* parent = row.inside ? static_cast<QWidget*>(this->*row.inside) : this;
        QWidget* control = row.create(*this, parent, row);
        if (row.tabIndex != kNoTabIndex && (control->focusPolicy() & Qt::TabFocus))
            tabOrder.emplace_back(row.tabIndex, control);
    }
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

#undef CONTROL

void Form1::ApplySettings() {
    // Esc and Enter, the cancel and default buttons' keys, are routed by
    // RouteKey; the default button is drawn as such.
    cmdCalculate->setDefault(true);
    cmdOrderComplete->setEnabled(false);
    // No length limit: QLineEdit's default is 32767 characters.
    txtMovieTitle->setMaxLength(std::numeric_limits<int>::max());
    Image1->setPixmap(QPixmap(QStringLiteral(":/quennet/film_reel.gif")));
    Image1->setScaledContents(true);
    // Behind the unit price, which it overlaps.
    Image1->lower();
    lblPriceList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Form1::DescribeForScreenReader() {
    // The title box is named by the caption before it.
    lblTitle->setBuddy(txtMovieTitle);
    // An amount is spoken as the name and the caption beside it as the
    // description.
    const std::pair<QLabel*, QLabel*> amounts[] = {
        {lblUnitPrice, Label1}, {lblDiscount, lblMD}, {lblTotalAmount, Label3}};
    for (const auto& [amount, caption] : amounts)
        amount->setAccessibleDescription(caption->text().trimmed());
    // The price list's name while empty, and the hint a sighted clerk gets by
    // pointing at the blank strip.
    lblPriceList->setAccessibleName(QStringLiteral("Price list"));
    lblPriceList->setToolTip(QStringLiteral("Click to show or hide the price list"));
    Image1->setAccessibleName(QStringLiteral("Film reel"));
}

}  // namespace quennet
