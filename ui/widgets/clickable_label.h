// A label that takes clicks anywhere in its box, also while it is empty and
// transparent.
#pragma once

#include <QLabel>

namespace quennet {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Reports a click, as a click in the box does.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quennet
