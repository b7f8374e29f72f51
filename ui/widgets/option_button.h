// An option button that takes the click anywhere in its box, as a check box
// does, not only on its indicator and caption, with a focus frame the clerk
// can see; and the clearing of an exclusive pair of option buttons.
#pragma once

#include <QRadioButton>
#include <initializer_list>

#include "ui/widgets/whole_box_button.h"

namespace quennet {

class OptionButton : public WholeBoxButton<QRadioButton> {
    Q_OBJECT
public:
    using WholeBoxButton::WholeBoxButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Unchooses both buttons of an exclusive group, which Qt refuses while the
// group is exclusive.
void ClearOptionButtons(std::initializer_list<QRadioButton*> buttons);

}  // namespace quennet
