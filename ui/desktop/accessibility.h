// What the window gives a screen reader beyond Qt's defaults. The window
// reaches assistive technology as a frame, the straight lines as separators
// and the clickable label with a Press action (InstallAccessibleInterfaces).
// The priced item's amounts become the accessible description of the control
// that has the focus (SpokenResults), which a screen reader speaks at once and
// again when the clerk comes back to that control. Other news is announced
// once where the focus is (Announce): the price list as it appears, and an
// option button or check box chosen by its access key whose focus went on at
// once (AnnounceChoice).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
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

// The texts that the window currently shows as results, spoken on one
// control: the parts are joined into the description of `holder`, and the
// control that held them before loses them.
class SpokenResults {
public:
    void Describe(QWidget* holder, const QStringList& parts);

private:
    QPointer<QWidget> holder_;
    QString text_;
};

// After an option button's or check box's access key: when its Click
// handler sent the focus on (to the empty title box, or on from the Member
// box it locked) before a screen reader spoke the control, the choice is
// announced where the focus is: "DVD selected", "Member checked".
void AnnounceChoice(QWidget* control);

}  // namespace quennet
