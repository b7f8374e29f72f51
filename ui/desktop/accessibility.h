// What the program gives a screen reader beyond Qt's defaults. Every window
// reaches assistive technology as a frame, the straight lines as separators
// and a clickable label through its own interface, with a Press action
// (InstallAccessibleInterfaces, which SetUpApplication calls). A text reaches
// a screen reader as the accessible description of a control, spoken at once
// and again when the clerk comes back to it (SetSpokenDescription), or once,
// where the focus is (Announce). What the window says with them is its own
// (ui/window/form1_speech.h); Qt 6.4's bridge needs more (qt64_atspi.h).
#pragma once

#include <QString>
#include <QWidget>

namespace quennet {

// Registers the interfaces above for every window; installing twice is
// harmless. Call before the window's accessible interfaces are first asked
// for, that is before it is shown. Before Qt 6.5 it also has the active
// window and its focus told again when Qt reaches the accessibility bus only
// after the window was activated, which Qt itself does not tell then.
void InstallAccessibleInterfaces();

// Sets the accessible description of `widget` and tells assistive technology
// the new text, so that a screen reader on the widget speaks it; the text the
// widget already describes is not told again.
void SetSpokenDescription(QWidget* widget, const QString& description);

// Has a screen reader speak `text` once, on `widget`, which should have the
// focus. Before Qt 6.8, which has no announcement event, the text is sent as
// a new description of `widget` and the widget's own description, which it
// keeps, is told again at once, without being spoken again.
void Announce(QWidget* widget, const QString& text);

}  // namespace quennet
