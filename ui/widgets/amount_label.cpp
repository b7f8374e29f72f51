#include "ui/widgets/amount_label.h"

#include <algorithm>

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

QFont AmountLabel::ShownFont() const {
    QFont shown = font();
    if (text().isEmpty())
        return shown;
    const qreal room = TextRect().width();
    while (DrawnWidth(text(), shown) > room &&
           shown.pointSizeF() - kShrinkStep >= kSmallestPointSize)
        shown.setPointSizeF(shown.pointSizeF() - kShrinkStep);
    return shown;
}

// Measured on the glyphs that Qt lays out, each from the font its fallback
// picks for the character, or the primary font's missing-glyph box where no
// installed font has it; the font metrics of the text as a whole can report a
// width for such text that nothing drawn has.
qreal AmountLabel::DrawnWidth(const QString& text, const QFont& candidate) const {
    QTextLayout layout(text, candidate, const_cast<AmountLabel*>(this));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The advance, and the ink where a glyph reaches past it.
    qreal left = 0;
    qreal right = line.naturalTextWidth();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRectF ink = run.boundingRect();
        if (ink.isEmpty())
            continue;
        left = std::min(left, ink.left());
        right = std::max(right, ink.right());
    }
    return right - left;
}

void AmountLabel::paintEvent(QPaintEvent* event) {
    const QFont shown = ShownFont();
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
