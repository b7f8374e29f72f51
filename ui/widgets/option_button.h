// An option button that takes the click anywhere in its box, as a check box
// does, not only on its indicator and caption, with a focus frame the clerk
// can see; and the clearing of an exclusive pair of option buttons.
#pragma once

#include <QRadioButton>
#include <initializer_list>

namespace quennet {

class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// Unchooses both buttons of an exclusive group, which Qt refuses while the
// group is exclusive.
void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons);

}  // namespace quennet
