// What the window gives a screen reader beyond Qt's defaults. The window
// reaches assistive technology as a frame, the straight lines as separators
// and the clickable label with a Press action (InstallAccessibleInterfaces).
// Results that appear beside the controls (the priced item's amounts, the
// price list) become the accessible description of the control that has the
// focus (SpokenResults), which a screen reader speaks at once and again when
// the clerk comes back to that control. An option button chosen by its
// access key whose focus went on at once has its choice announced where the
// focus is (AnnounceChoice).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quennet {

// Registers the interfaces above for every window; installing twice is
// harmless. Call before the window's accessible interfaces are first asked
// for, that is before it is shown.
void InstallAccessibleInterfaces();

// Sets the accessible description of `widget` and tells assistive technology
// the new text, so that a screen reader on the widget speaks it.
void SetSpokenDescription(QWidget* widget, const QString& description);

// Speaks `text` on `widget`, which should have the focus: from Qt 6.8 as an
// announcement; Qt 6.4 has no announcement event, so there the text is a new
// description of the widget, and the widget's own description is restored at
// once (a screen reader says nothing for an empty one).
void Announce(QWidget* widget, const QString& text);

// The texts that the window currently shows as results, spoken on one
// control: the parts are joined into the description of `holder`, and the
// control that held them before loses them.
class SpokenResults {
public:
    void Show(QWidget* holder, const QStringList& parts);

private:
    QPointer<QWidget> holder_;
    QString text_;
};

// After an option button's access key: when its Click handler sent the focus
// on (to the empty title box) before a screen reader spoke the button, the
// choice is announced where the focus is.
void AnnounceChoice(QWidget* control);

}  // namespace quennet
