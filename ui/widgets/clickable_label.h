// A label that takes clicks anywhere in its box, also while it is empty and
// transparent, and its accessible interface: named by its text, or while
// empty by its accessible name, with a Press action that clicks it.
#pragma once

#include <QLabel>

class QAccessibleInterface;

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

// The accessible interface of `label`, for the application's accessibility
// factory.
QAccessibleInterface* NewClickableLabelInterface(ClickableLabel* label);

}  // namespace quennet
