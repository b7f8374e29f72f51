// What the window gives a screen reader beyond Qt's defaults. The window
// reaches assistive technology as a frame, the straight lines as separators
// and the clickable label with a Press action (InstallAccessibleInterfaces).
// Results that appear beside the controls (the priced item's amounts, the
// price list) become the accessible description of the control that has the
// focus (SpokenResults), which a screen reader speaks at once and again when
// the clerk comes back to that control. An option button's access key
// chooses the button before it takes the focus (ChooseOnAccessKey), so that
// the focus is announced as selected, or the choice is announced (Announce)
// where the focus went on to.
#pragma once

#include <QObject>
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

// Qt 6.4 has no announcement event: the text is spoken as a new description
// of `widget`, which should have the focus, and the widget's own description
// is restored at once (a screen reader says nothing for an empty one).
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

// Installed on option buttons: an access key chooses the button, then gives
// it the focus, then clicks it, all at once. Qt's own handling focuses the
// button first and chooses it 100 ms later, so a screen reader announces it
// as not selected and says nothing when it becomes selected. When the click
// sends the focus on (to the empty title box), the choice is announced there.
class ChooseOnAccessKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quennet
