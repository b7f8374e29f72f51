// What the till relies on that Qt does not promise, checked on the running Qt:
// each place marked "Qt internal" in ui/ either finds what it looks for here or
// copies a rule of Qt's that must still give what Qt itself does. The AT-SPI
// bridge's connection name and object paths and its activation observers, used
// before Qt 6.5 only, need the accessibility bus and are checked by the
// screen-reader tests, which hear the amounts, and the window of a till that
// reached the bus late, only through them; the bridge's holding of key presses
// by key_order_test, the table of fonts by class by application_test, and the
// script Qt gives common characters by amount_fit_test, which sees the digits
// drawn as boxes.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "tests/ui_test_support.h"
#include "ui/widgets/access_keys.h"
#include "ui/widgets/amount_label.h"
#include "ui/widgets/focus_frame.h"
#include "ui/widgets/fonts.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/wrapping_check_box.h"

namespace {

// The rightmost and leftmost columns of `image` within `area` that hold a
// dark pixel, or (-1, -1) where none does.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
    int left = -1;
    int right = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

// `draw` painted on white, at the size of `size`.
template <typename Draw>
QImage DrawnOnWhite(QSize size, Draw draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// Fusion's state of a control that the keyboard focused.
constexpr QStyle::State kKeyboardFocused =
    QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;

// The strengthened focus frame around `rect`, drawn on white.
QImage StrengthenedFrame(QSize size, const QRect& rect, const QPalette& palette) {
    QStyleOptionFocusRect focus;
    focus.rect = rect;
    focus.palette = palette;
    focus.state = kKeyboardFocused;
    return DrawnOnWhite(size,
                        [&](QPainter& painter) { quennet::StrengthenFocusFrame(painter, focus); });
}

class ExposedCheckBox : public QCheckBox {
public:
    using QCheckBox::initStyleOption;
    using QCheckBox::QCheckBox;
};

}  // namespace

class QtInternalsTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxTextHasItsDocument() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^quennet: ")));
        QMessageBox box;
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box.setText(QStringLiteral("Label\tValue"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTextDocument* document = quennet::MessageTextDocument(box);
        QVERIFY(document);
        QCOMPARE(document->toPlainText(), box.text());
    }

    // The text drawn where the copied inset puts it lands where QLabel draws
    // it, on either side.
    void labelInsetIsQLabels_data() {
        QTest::addColumn<int>("alignment");
        QTest::newRow("right") << int(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        QTest::newRow("left") << int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    }

    void labelInsetIsQLabels() {
        QFETCH(int, alignment);
        quennet::AmountLabel label;
        label.setFont(quennet::ArialFont(14.25, true));
        label.setAlignment(Qt::Alignment(alignment));
        label.setText(QStringLiteral("$2.50"));
        label.resize(89, 33);
        const QImage byQt = label.grab().toImage();

        QImage byCopy(byQt.size(), QImage::Format_RGB32);
        byCopy.fill(Qt::white);
        {
            QPainter painter(&byCopy);
            painter.setFont(label.font());
            painter.setPen(Qt::black);
            const int inset = quennet::LabelTextInset(label);
            painter.drawText(label.contentsRect().adjusted(inset, 0, -inset, 0), alignment,
                             label.text());
        }
        // Inside the frame, which only QLabel draws.
        const QRect inside = label.contentsRect();
        QCOMPARE(InkColumns(byCopy, inside), InkColumns(byQt, inside));
        QVERIFY(InkColumns(byQt, inside).first >= 0);
    }

    // PressAsAccessKey moves the focus as animateClick() does, for every kind
    // of button and focus policy.
    void accessKeyFocusIsAnimateClicks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("policy");
        for (const char* kind : {"push button", "check box", "option button"}) {
            for (const auto& [name, policy] :
                 {std::pair{"strong", Qt::StrongFocus}, std::pair{"tab", Qt::TabFocus},
                  std::pair{"click", Qt::ClickFocus}, std::pair{"none", Qt::NoFocus}}) {
                QTest::addRow("%s, %s focus", kind, name)
                    << QString::fromLatin1(kind) << int(policy);
            }
        }
    }

    void accessKeyFocusIsAnimateClicks() {
        QFETCH(QString, kind);
        QFETCH(int, policy);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* start = new QLineEdit(&window);
        layout->addWidget(start);
        QAbstractButton* button = nullptr;
        if (kind == QLatin1String("push button")) {
            button = new QPushButton(QStringLiteral("&Go"), &window);
        } else if (kind == QLatin1String("check box")) {
            button = new QCheckBox(QStringLiteral("&Go"), &window);
        } else {
            button = new QRadioButton(QStringLiteral("&Go"), &window);
        }
        button->setFocusPolicy(Qt::FocusPolicy(policy));
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        start->setFocus();
        button->animateClick();
        const bool focusedByQt = button->hasFocus();
        QTRY_VERIFY(!button->isDown());
        button->setChecked(false);

        start->setFocus();
        quennet::PressAsAccessKey(button);
        QCOMPARE(button->hasFocus(), focusedByQt);
    }

    // The focus frame around a caption of one line is the style's own.
    void captionFocusFrameIsTheStyles_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("Member") << "&Member";
        QTest::newRow("New Release") << "&New Release";
    }

    void captionFocusFrameIsTheStyles() {
        QFETCH(QString, caption);
        ExposedCheckBox box(caption);
        box.setFont(quennet::ArialFont(12, true));
        box.resize(200, 25);
        QStyleOptionButton option;
        box.initStyleOption(&option);
        const QRect captionRect =
            box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
        QCOMPARE(quennet::CaptionFocusRect(box, captionRect,
                                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic),
                 box.style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, &box));
    }

    // The focus frame drawn over the style's own is Fusion's outline of a
    // control the keyboard focused: in its colour, as Fusion draws a focused
    // check box's indicator, with the default highlight, a dark one, and a
    // grey one bright enough for the outline to be held at its brightest.
    void focusFrameColourIsFusions_data() {
        QTest::addColumn<QColor>("highlight");
        QTest::newRow("default") << QApplication::palette().color(QPalette::Highlight);
        QTest::newRow("dark") << QColor(40, 60, 90);
        QTest::newRow("bright grey") << QColor(230, 230, 230);
    }

    void focusFrameColourIsFusions() {
        QFETCH(QColor, highlight);
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);
        QPalette palette = fusion->standardPalette();
        palette.setColor(QPalette::Highlight, highlight);
        const QSize size(24, 24);
        const QRect rect(4, 4, 14, 14);
        QStyleOptionButton indicator;
        indicator.rect = rect;
        indicator.palette = palette;
        indicator.state = kKeyboardFocused | QStyle::State_Off;
        const QImage byFusion = DrawnOnWhite(size, [&](QPainter& painter) {
            fusion->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter);
        });
        const QImage strengthened = StrengthenedFrame(size, rect, palette);
        // The middle of each straight side, where neither corner reaches.
        const QPoint sides[] = {{rect.center().x(), rect.top()},
                                {rect.center().x(), rect.bottom()},
                                {rect.left(), rect.center().y()},
                                {rect.right(), rect.center().y()}};
        for (const QPoint& side : sides)
            QCOMPARE(strengthened.pixelColor(side), byFusion.pixelColor(side));
    }

    // Its width and corners are those of Fusion's outline of a focused line
    // edit: the same pixels at the edge of the box and none outside it.
    void focusFrameShapeIsFusions() {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);
        const QPalette palette = fusion->standardPalette();
        const QSize size(72, 32);
        const QRect rect(4, 4, 64, 24);
        QStyleOptionFrame frame;
        frame.rect = rect;
        frame.palette = palette;
        frame.state = kKeyboardFocused;
        frame.lineWidth = 1;
        const QImage byFusion = DrawnOnWhite(size, [&](QPainter& painter) {
            fusion->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter);
        });
        const QImage strengthened = StrengthenedFrame(size, rect, palette);
        const QRect inside = rect.adjusted(1, 1, -1, -1);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (inside.contains(x, y))
                    continue;
                const QColor ours = strengthened.pixelColor(x, y);
                const QColor fusions = byFusion.pixelColor(x, y);
                QVERIFY2(ours == fusions, qPrintable(QStringLiteral("at (%1, %2): %3, Fusion's %4")
                                                         .arg(x)
                                                         .arg(y)
                                                         .arg(ours.name(), fusions.name())));
            }
        }
    }

    // The application's set-up keeps the tooltips' own font by their class.
    void tooltipsAreQTipLabels() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolTip::showText(window.mapToGlobal(QPoint(5, 5)), QStringLiteral("tip"), &window);
        const auto tipShown = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("QTipLabel") && widget->isVisible())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(tipShown());
        QToolTip::hideText();
    }

    // The tests' ClickPending sees the late click of animateClick() until it
    // has landed, also on a button disabled before it comes, which is then no
    // longer down.
    void animateClickClicksFromATimerOfTheButtons_data() {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("enabled") << false;
        QTest::newRow("disabled before the click") << true;
    }

    void animateClickClicksFromATimerOfTheButtons() {
        QFETCH(bool, disabled);
        QPushButton button(QStringLiteral("Button"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        button.animateClick();
        if (disabled) {
            button.setEnabled(false);
            QVERIFY(!button.isDown());
        }
        QVERIFY(quennet_test::ClickPending(button));
        QTRY_VERIFY(!quennet_test::ClickPending(button));
        if (!disabled)
            QCOMPARE(clicked.count(), 1);
    }
};

QUENNET_UI_TEST_MAIN(QtInternalsTest)
#include "qt_internals_test.moc"
