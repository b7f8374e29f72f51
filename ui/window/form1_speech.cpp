#include "ui/window/form1_speech.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QRadioButton>

#include "ui/desktop/accessibility.h"

namespace quennet {

void SpokenResults::Describe(QWidget* holder, const QStringList& parts) {
    const QString text = parts.join(QStringLiteral(". "));
    if (holder_ && holder_ != holder)
        SetSpokenDescription(holder_, QString());
    if (holder && (holder != holder_ || text != text_))
        SetSpokenDescription(holder, text);
    holder_ = holder;
    text_ = text;
}

void AnnounceChoice(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    QWidget* focus = control->window()->focusWidget();
    if (!button || !button->isCheckable() || !focus || focus == button)
        return;
    const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
    if (qobject_cast<QRadioButton*>(button)) {
        if (button->isChecked())
            Announce(focus, name + QStringLiteral(" selected"));
    } else {
        Announce(focus, name + (button->isChecked() ? QStringLiteral(" checked")
                                                    : QStringLiteral(" not checked")));
    }
}

}  // namespace quennet
