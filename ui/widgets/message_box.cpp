#include "ui/widgets/message_box.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <memory>

namespace quennet {
namespace {

// The result with which ShowBoxAgain ends a box's exec(), for ShowMessage to
// show it again: no button's.
constexpr int kShowAgain = -1;

// The gap between the widest label of a "label TAB value" line and the
// column of values, in average character widths.
constexpr qreal kValueColumnGap = 2;

// A box whose text can be selected with the mouse or the keyboard and copied
// as it is shown, TABs included; Ctrl+C with nothing selected copies all of
// it. Lines of the form "label TAB value" show their values in one column.
class CopyableMessageBox : public QMessageBox {
public:
    explicit CopyableMessageBox(QWidget* parent) : QMessageBox(parent) {
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    // Whether the box has had the focus since it was last shown.
    bool activeSinceShown() const { return activeSinceShown_; }

protected:
    void showEvent(QShowEvent* event) override {
        activeSinceShown_ = isActiveWindow();
        AlignValues();
        QMessageBox::showEvent(event);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            activeSinceShown_ = true;
        QMessageBox::changeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // A focused label with a selection copies it itself and never
        // passes Ctrl+C on.
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    // Selectable, the box's label lays its text out in a document of its
    // own, and that document's tab stops are the only ones a QMessageBox
    // text has. Set here, after polishing has settled the font and before
    // the box sizes itself to the label.
    void AlignValues() {
        QTextDocument* document = MessageTextDocument(*this);
        if (!document)
            return;
        const QFontMetricsF metrics(document->defaultFont());
        qreal widest = 0;
        for (const QString& line : text().split(QLatin1Char('\n'))) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                widest = std::max(widest, metrics.horizontalAdvance(line.left(tab)));
        }
        QTextOption option = document->defaultTextOption();
        option.setTabStopDistance(widest + kValueColumnGap * metrics.averageCharWidth());
        document->setDefaultTextOption(option);
    }

    bool activeSinceShown_ = false;
};

// QMessageBox makes No the escape button of a Yes/No box, so Esc and the
// title-bar close would answer No. This box answers only through its buttons.
class ButtonsOnlyMessageBox : public CopyableMessageBox {
public:
    using CopyableMessageBox::CopyableMessageBox;
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        CopyableMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

QTextDocument* MessageTextDocument(const QMessageBox& box) {
    // Qt internal (checked on Qt 6.4, 6.8): QMessageBox shows its text in a
    // QLabel named "qt_msgbox_label", which lays a selectable text out in a
    // QTextDocument of its own.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QTextDocument* document = label ? label->findChild<QTextDocument*>() : nullptr;
    if (!document) {
        qWarning(
            "quennet: this Qt's message box has no text label \"qt_msgbox_label\" with a "
            "text document; the values after the TABs are not lined up");
    }
    return document;
}

MessageResult ShowMessage(QWidget* parent, const QString& prompt, MessageStyle style,
                          const QString& title) {
    std::unique_ptr<QMessageBox> owned = style == MessageStyle::YesNo
                                             ? std::make_unique<ButtonsOnlyMessageBox>(parent)
                                             : std::make_unique<CopyableMessageBox>(parent);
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
            break;
    }
    // The till's dialog for the window manager (its transient; exec() makes
    // it modal), with no minimise or maximise button: a box minimised on its
    // own would leave the till behind it taking nothing. The Yes/No box shows no close
    // button either; a window manager that draws one anyway changes nothing.
    // Set last: QMessageBox sets its own flags as its buttons change.
    box.setWindowFlags(style == MessageStyle::YesNo
                           ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint);
    int answer = kShowAgain;
    while (answer == kShowAgain)
        answer = box.exec();
    if (style != MessageStyle::YesNo)
        return MessageResult::Ok;
    return answer == QMessageBox::No ? MessageResult::No : MessageResult::Yes;
}

bool ShowBoxAgain(QWidget* box) {
    // Only once the box it showed last had the focus: a box that the
    // compositor does not bring to the front is not shown over and over.
    auto* shown = dynamic_cast<CopyableMessageBox*>(box);
    if (!shown || !shown->isVisible() || !shown->activeSinceShown())
        return false;
    shown->done(kShowAgain);
    return true;
}

MessageSeam MessageBoxesOver(QWidget* parent) {
    return [parent](const QString& prompt, MessageStyle style, const QString& title) {
        return ShowMessage(parent, prompt, style, title);
    };
}

}  // namespace quennet
