// Access keys that press their control at once. Qt answers an access key
// with animateClick(), whose click arrives about 100 ms later, behind any
// Enter, click or typing that followed; these find the button a key names
// and press it as the key comes in.
#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QKeyCombination>
#include <QList>

namespace quennet {

// Takes the access key event of a button (QEvent::Shortcut) and presses it
// at once (PressAsAccessKey). Returns whether it took the event.
bool PressOnShortcutEvent(QObject* receiver, QEvent* event);

// Presses `button` as its access key does, at once, moving the focus as Qt
// would; an option button is chosen before it takes the focus.
void PressAsAccessKey(QAbstractButton* button);

// The buttons in `window` whose caption gives them `key` (Alt and a letter)
// as their access key, enabled or not, in the order of the focus chain.
QList<QAbstractButton*> AccessKeyButtons(const QWidget& window, QKeyCombination key);

// The button that `key` presses in `window` now: the one button that has it,
// while enabled and visible, or none.
QAbstractButton* AccessKeyTarget(const QWidget& window, QKeyCombination key);

}  // namespace quennet
