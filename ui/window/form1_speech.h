// What the till says to a screen reader beyond the controls' own names and
// states: the priced item's amounts, which become the accessible description
// of the control that has the focus (SpokenResults), and a choice made by an
// access key whose focus went on at once, announced where the focus is
// (AnnounceChoice): "DVD selected", "Member checked".
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quennet {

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
