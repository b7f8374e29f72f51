#include "ui/widgets/clickable_label.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace quennet {
namespace {

class ClickableLabelInterface : public QAccessibleWidget {
public:
    explicit ClickableLabelInterface(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !label()->text().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    // The click is queued, as a mouse click is: the handler runs from the
    // event loop, after the assistive technology has its answer.
    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            QMetaObject::invokeMethod(label(), &ClickableLabel::click, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

}  // namespace

void ClickableLabel::click() {
    emit clicked();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
    } else {
        QLabel::mouseReleaseEvent(event);
    }
}

QAccessibleInterface* NewClickableLabelInterface(ClickableLabel* label) {
    return new ClickableLabelInterface(label);
}

}  // namespace quennet
