#include "ui/widgets/access_keys.h"

#include <QKeySequence>
#include <QRadioButton>
#include <QShortcutEvent>

namespace quennet {

bool PressOnShortcutEvent(QObject* receiver, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || event->type() != QEvent::Shortcut)
        return false;
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // Two controls sharing a letter keep Qt's rule: the key cycles the focus.
    if (shortcut->isAmbiguous() || shortcut->key() != QKeySequence::mnemonic(button->text()))
        return false;
    PressAsAccessKey(button);
    return true;
}

void PressAsAccessKey(QAbstractButton* button) {
    // An option button is chosen before it takes the focus, so that the focus
    // arrives on a chosen button (a screen reader announces it as selected);
    // the click then reports the choice to the window.
    if (auto* option = qobject_cast<QRadioButton*>(button))
        option->setChecked(true);
    // Qt internal (checked on Qt 6.4, 6.8): animateClick()'s focus rule, a
    // checkable button that takes the focus by click takes it.
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

QList<QAbstractButton*> AccessKeyButtons(const QWidget& window, QKeyCombination key) {
    const QKeySequence sequence(key);
    QList<QAbstractButton*> found;
    for (QWidget* widget = window.nextInFocusChain(); widget != &window;
         widget = widget->nextInFocusChain()) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button && QKeySequence::mnemonic(button->text()) == sequence)
            found << button;
    }
    return found;
}

QAbstractButton* AccessKeyTarget(const QWidget& window, QKeyCombination key) {
    const QList<QAbstractButton*> found = AccessKeyButtons(window, key);
    if (found.size() != 1 || !found.front()->isEnabled() || !found.front()->isVisible())
        return nullptr;
    return found.front();
}

}  // namespace quennet
