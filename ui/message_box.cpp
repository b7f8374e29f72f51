#include "ui/message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <memory>

namespace quennet {
namespace {

// QMessageBox makes No the escape button of a Yes/No box, so Esc and the
// title-bar close would answer No. This box answers only through its buttons.
class ButtonsOnlyMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

MessageResult ShowMessage(QWidget* parent, const QString& prompt, MessageStyle style,
                          const QString& title) {
    std::unique_ptr<QMessageBox> owned = style == MessageStyle::YesNo
                                             ? std::make_unique<ButtonsOnlyMessageBox>(parent)
                                             : std::make_unique<QMessageBox>(parent);
    QMessageBox& box = *owned;
    box.setWindowTitle(title.isEmpty() ? kApplicationTitle : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (style) {
        case MessageStyle::Information:
            box.setIcon(QMessageBox::Information);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageStyle::Critical:
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageStyle::YesNo:
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            break;
    }
    const int answer = box.exec();
    if (style != MessageStyle::YesNo)
        return MessageResult::Ok;
    return answer == QMessageBox::No ? MessageResult::No : MessageResult::Yes;
}

}  // namespace quennet
