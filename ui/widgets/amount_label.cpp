#include "ui/widgets/amount_label.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include <QGlyphRun>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextLayout>

namespace quennet {
namespace {

// An amount too wide for its label is shrunk in these steps, and never below
// the smallest size a clerk reads at a glance.
constexpr qreal kShrinkStep = 0.25;
constexpr qreal kSmallestPointSize = 8;

// An amount's text laid out as it is drawn: in pieces, each run of one script
// apart from the runs of common characters (digits, separators, spaces, signs
// such as "$", and Latin letters) between them. Qt internal (checked on Qt
// 6.4, 6.8): laid out whole, Qt's itemising gives the common characters the
// script of their neighbours, and where Qt finds no font for that script
// (none installed, or one it will not shape with) it draws them as
// missing-glyph boxes together with it: "3.00" beside a Khmer or Thaana sign
// would be boxes. Apart, the digits come from the label's font.
// The pieces stand in the order the whole text has on the line, its
// direction's; each is at `x` from the text's left end, and `left` and
// `right` bound the advance and the ink of them all.
struct PiecewiseText {
    std::vector<std::unique_ptr<QTextLayout>> pieces;
    std::vector<qreal> x;
    qreal left = 0;
    qreal right = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// Starts of the pieces in `text`, in logical order, and the text's length.
std::vector<qsizetype> PieceBounds(const QString& text) {
    std::vector<qsizetype> bounds;
    int current = -1;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        char32_t code = text.at(i++).unicode();
        if (QChar::isHighSurrogate(code) && i < text.size() && text.at(i).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text.at(i++).unicode());
        int script = QChar::script(code);
        if (script == QChar::Script_Inherited)
            continue;  // a mark stays with its base
        if (script == QChar::Script_Latin)
            script = QChar::Script_Common;
        if (script != current) {
            bounds.push_back(start);
            current = script;
        }
    }
    if (bounds.empty() || bounds.front() != 0)
        bounds.insert(bounds.begin(), 0);
    bounds.push_back(text.size());
    return bounds;
}

// `text` laid out as one line in `direction`, starting at 0.
std::unique_ptr<QTextLayout> LaidOutLine(const QString& text, const QFont& font,
                                         QPaintDevice* device, Qt::LayoutDirection direction) {
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    layout->setTextOption(option);
    // Without a width the line is unbounded, and the absolute left alignment
    // starts it at 0 in either direction.
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

PiecewiseText LayOutPiecewise(const QString& text, const QFont& font, QPaintDevice* device) {
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const std::vector<qsizetype> bounds = PieceBounds(text);
    PiecewiseText laid;
    std::vector<std::size_t> order(bounds.size() - 1);
    std::iota(order.begin(), order.end(), 0);
    if (order.size() > 1) {
        // The pieces in the order they take on the line of the whole text.
        const auto whole = LaidOutLine(text, font, device, direction);
        const QTextLine line = whole->lineAt(0);
        std::vector<qreal> at(order.size());
        for (std::size_t piece = 0; piece < order.size(); ++piece) {
            at[piece] = std::min(line.cursorToX(int(bounds[piece])),
                                 line.cursorToX(int(bounds[piece + 1])));
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return at[a] < at[b]; });
    }
    qreal x = 0;
    for (const std::size_t piece : order) {
        auto layout = LaidOutLine(text.mid(bounds[piece], bounds[piece + 1] - bounds[piece]), font,
                                  device, direction);
        const QTextLine line = layout->lineAt(0);
        laid.ascent = std::max(laid.ascent, line.ascent());
        laid.descent = std::max(laid.descent, line.descent());
        for (const QGlyphRun& run : layout->glyphRuns()) {
            const QRectF ink = run.boundingRect();
            if (ink.isEmpty())
                continue;
            laid.left = std::min(laid.left, x + ink.left());
            laid.right = std::max(laid.right, x + ink.right());
        }
        laid.x.push_back(x);
        x += line.naturalTextWidth();
        laid.pieces.push_back(std::move(layout));
    }
    laid.right = std::max(laid.right, x);
    return laid;
}

}  // namespace

int LabelTextInset(const QLabel& label) {
    // Qt internal (checked on Qt 6.4, 6.8): QLabel's rule for a framed label
    // without an indent of its own, half the width of an "x".
    return label.indent() >= 0 ? label.indent() : label.fontMetrics().horizontalAdvance(u'x') / 2;
}

AmountLabel::AmountLabel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Absolute: Qt would otherwise put a right-to-left amount (Arabic, Persian
    // currency symbols) at the left of the box.
    setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    setAutoFillBackground(true);
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, Qt::white);
        colours.setColor(group, QPalette::WindowText, Qt::black);
    }
    setPalette(colours);
}

int AmountLabel::Alignment() const {
    return QStyle::visualAlignment(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                   alignment());
}

QRect AmountLabel::TextRect() const {
    const int inset = LabelTextInset(*this);
    QRect rect = contentsRect();
    if (Alignment() & Qt::AlignLeft)
        rect.setLeft(rect.left() + inset);
    if (Alignment() & Qt::AlignRight)
        rect.setRight(rect.right() - inset);
    return rect;
}

// What a measurement read, and what it found. Measured on the glyphs that Qt
// lays out as the text is drawn, each from the font its fallback picks for the
// character, or a missing-glyph box where it has none; the font metrics of the
// text as a whole can report a width for such text that nothing drawn has.
struct AmountLabel::Measurement {
    QString text;
    QFont font;
    int room = 0;
    // The screen's: the font's size in pixels follows its logical DPI,
    // and its glyphs may follow its device pixel ratio.
    qreal ratio = 0;
    int dpiX = 0;
    int dpiY = 0;

    QFont shown;
    // The text laid out in `shown` where it has more than one piece; one piece
    // QLabel draws itself.
    std::optional<PiecewiseText> laid;
};

AmountLabel::~AmountLabel() = default;

const AmountLabel::Measurement& AmountLabel::Measured() const {
    const int room = TextRect().width();
    const qreal ratio = devicePixelRatioF();
    if (measured_ && measured_->text == text() && measured_->font == font() &&
        measured_->room == room && measured_->ratio == ratio && measured_->dpiX == logicalDpiX() &&
        measured_->dpiY == logicalDpiY())
        return *measured_;
    auto measured = std::make_unique<Measurement>(
        Measurement{text(), font(), room, ratio, logicalDpiX(), logicalDpiY(), font(), {}});
    if (!text().isEmpty()) {
        auto* device = const_cast<AmountLabel*>(this);
        PiecewiseText laid = LayOutPiecewise(text(), measured->shown, device);
        while (laid.right - laid.left > room &&
               measured->shown.pointSizeF() - kShrinkStep >= kSmallestPointSize) {
            measured->shown.setPointSizeF(measured->shown.pointSizeF() - kShrinkStep);
            laid = LayOutPiecewise(text(), measured->shown, device);
        }
        if (laid.pieces.size() > 1)
            measured->laid = std::move(laid);
    }
    measured_ = std::move(measured);
    return *measured_;
}

QFont AmountLabel::ShownFont() const {
    return Measured().shown;
}

void AmountLabel::paintEvent(QPaintEvent* event) {
    const Measurement& measured = Measured();
    const QFont& shown = measured.shown;
    if (measured.laid) {
        // Piece by piece, at the right of the text area, on one baseline in
        // the middle of it.
        const PiecewiseText& laid = *measured.laid;
        const QRect area = TextRect();
        const qreal start = area.left() + area.width() - laid.right;
        const qreal baseline =
            area.top() + (area.height() - (laid.ascent + laid.descent)) / 2 + laid.ascent;
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        for (std::size_t piece = 0; piece < laid.pieces.size(); ++piece) {
            const QTextLine line = laid.pieces[piece]->lineAt(0);
            laid.pieces[piece]->draw(&painter,
                                     QPointF(start + laid.x[piece], baseline - line.ascent()));
        }
        return;
    }
    if (shown == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(shown);
    const int direction =
        text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    style()->drawItemText(&painter, TextRect(), Alignment() | direction, palette(), isEnabled(),
                          text(), foregroundRole());
}

}  // namespace quennet
