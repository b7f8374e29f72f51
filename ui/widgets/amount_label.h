// The label an amount is shown in: white, single-line border, right-aligned,
// with dark text that stays dark under a dark desktop palette. The text is
// painted in the label's font where it fits and otherwise in that font shrunk
// just enough for the whole text, never clipped (a cut amount would be a wrong
// one) and never below 8 points. A currency sign of another script than the
// digits is laid out apart from them, so that the digits show even where no
// font has the sign's script. The fitting is measured once for each text,
// font, text area width and screen, and kept for the paints that follow until
// one of them changes.
#pragma once

#include <memory>

#include <QFont>
#include <QLabel>
#include <QRect>

namespace quennet {

// The room QLabel leaves between a framed label's contents and its text, on
// the side the text is aligned to, when the label sets no indent of its own.
int LabelTextInset(const QLabel& label);

class AmountLabel : public QLabel {
    Q_OBJECT
public:
    explicit AmountLabel(QWidget* parent = nullptr);
    ~AmountLabel() override;

    // The font the text is painted in: font(), or the largest size below it,
    // in quarter points down to 8 points, at which the whole text fits.
    QFont ShownFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Measurement;

    // Where the text goes: the contents less QLabel's indent for a framed
    // label on the side the text is aligned to.
    QRect TextRect() const;
    int Alignment() const;
    // The fitting of the text as the label now stands: the one kept, or a
    // new one where what it was made from has changed.
    const Measurement& Measured() const;

    // QLabel::setText is not virtual and sends no event, so the measurement
    // is keyed on what it reads rather than dropped on changes.
    mutable std::unique_ptr<Measurement> measured_;
};

}  // namespace quennet
