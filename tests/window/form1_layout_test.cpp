// The window as built: every control's name, parent, geometry, caption, font
// and state, the fit of every caption, tab order and the keyboard; and a
// window shown while it builds its controls, which looks the same.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "tests/ui_test_support.h"
#include "till/currency_text.h"
#include "till/tariff.h"
#include "ui/widgets/option_button.h"

using namespace quennet_test;

namespace {

struct ControlRow {
    const char* name;
    const char* kind;  // a Qt class the control must be
    const char* parent;
    int left, top, width, height;  // twips
    const char* caption;
    const char* font;  // "Arial", "MS Sans Serif" or "" for the window's default
    double points;
    bool bold;
};

// The window's controls in the order the window creates them.
const ControlRow kControls[] = {
    {"Frame3", "QGroupBox", "Form1", 5160, 1080, 2415, 1575, "", "", 0, false},
    {"chkMember", "QCheckBox", "Frame3", 480, 600, 1455, 375, "&Member", "Arial", 12, true},
    {"Frame1", "QGroupBox", "Form1", 2400, 1080, 2295, 1575, "", "", 0, false},
    {"chkNewRelease", "QCheckBox", "Frame1", 360, 480, 1455, 615, "&New Release", "Arial", 12,
     true},
    {"Frame2", "QGroupBox", "Form1", 240, 1080, 1695, 1575, "Movie Format", "", 0, false},
    {"optVCR", "QRadioButton", "Frame2", 240, 960, 1095, 330, "&VCR", "Arial", 12, true},
    {"optDVD", "QRadioButton", "Frame2", 240, 405, 1215, 330, "&DVD", "Arial", 12, true},
    {"cmdExit", "QPushButton", "Form1", 6000, 5760, 1575, 495, "E&xit", "", 0, false},
    {"cmdSummary", "QPushButton", "Form1", 6000, 5040, 1575, 495, "&Summary", "", 0, false},
    {"cmdOrderComplete", "QPushButton", "Form1", 6000, 4320, 1575, 495, "&Order Complete", "", 0,
     false},
    {"cmdClear", "QPushButton", "Form1", 6000, 3600, 1575, 495, "&Clear For Next Item", "", 0,
     false},
    {"cmdCalculate", "QPushButton", "Form1", 6000, 2880, 1575, 495, "C&alculate", "", 0, false},
    {"txtMovieTitle", "QLineEdit", "Form1", 1800, 240, 5775, 375, "", "MS Sans Serif", 12, true},
    {"Image1", "QLabel", "Form1", 4320, 2760, 1215, 855, "", "", 0, false},
    {"lblPriceList", "QLabel", "Form1", 360, 2880, 2895, 375, "", "Arial", 8.25, false},
    {"lblTotalAmount", "QLabel", "Form1", 3240, 5400, 1335, 495, "", "Arial", 14.25, true},
    {"lblDiscount", "QLabel", "Form1", 3240, 4320, 1335, 495, "", "Arial", 14.25, true},
    {"lblUnitPrice", "QLabel", "Form1", 3240, 3480, 1335, 495, "", "Arial", 14.25, true},
    {"Label3", "QLabel", "Form1", 1320, 5520, 1575, 255, "Total Amount Due", "MS Sans Serif", 9.75,
     true},
    {"lblMD", "QLabel", "Form1", 840, 4440, 1935, 375, "Member Discount ", "MS Sans Serif", 9.75,
     true},
    {"Label1", "QLabel", "Form1", 1680, 3600, 1215, 375, "Unit Price", "MS Sans Serif", 9.75, true},
    {"lblTitle", "QLabel", "Form1", 360, 240, 1215, 255, "Movie Title", "Arial", 9.75, true},
};

const char* const kTabOrder[] = {"txtMovieTitle", "optDVD",       "optVCR",   "chkNewRelease",
                                 "chkMember",     "cmdCalculate", "cmdClear", "cmdOrderComplete",
                                 "cmdSummary",    "cmdExit"};

QString Caption(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return QString();
}

QString WithoutAccessKey(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

class Form1LayoutTest : public WindowTest {
    Q_OBJECT

private:
private slots:

    void windowItself() {
        QCOMPARE(window->objectName(), QStringLiteral("Form1"));
        QCOMPARE(window->windowTitle(), QStringLiteral("   Quennet"));
        QCOMPARE(window->size(), QSize(527, 431));
        // Fixed: the window manager can neither resize nor maximise it.
        QCOMPARE(window->minimumSize(), window->size());
        QCOMPARE(window->maximumSize(), window->size());
        // Of a fixed size: a title bar drawn by Qt (GNOME on Wayland) would
        // otherwise offer to maximise it.
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(window->isWindow());
        QVERIFY(window->findChildren<QMenuBar*>().isEmpty());
        QCOMPARE(QApplication::applicationDisplayName(), QApplication::applicationName());
    }

    void controls_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kControls)); ++i)
            QTest::newRow(kControls[i].name) << i;
    }

    void controls() {
        QFETCH(int, row);
        const ControlRow& expected = kControls[row];
        QWidget* control = Find<QWidget>(*window, expected.name);
        QVERIFY(control);
        QVERIFY2(control->inherits(expected.kind), control->metaObject()->className());
        QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
        QCOMPARE(control->geometry(), QRect(expected.left / 15, expected.top / 15,
                                            expected.width / 15, expected.height / 15));
        QCOMPARE(Caption(control), QString::fromUtf8(expected.caption));
        QCOMPARE(control->isEnabled(),
                 QString(expected.name) != QStringLiteral("cmdOrderComplete"));

        const QFont font = control->font();
        const QFontInfo resolved(font);
        if (QString(expected.font).isEmpty()) {
            QCOMPARE(font, window->font());
        } else {
            QCOMPARE(font.pointSizeF(), expected.points);
            QCOMPARE(font.bold(), expected.bold);
            // Arial maps to its metric twin; MS Sans Serif to a narrowed one.
            QCOMPARE(resolved.family(), QStringLiteral("Liberation Sans"));
            const bool msSansSerif = QString(expected.font) == QStringLiteral("MS Sans Serif");
            QCOMPARE(font.stretch() < int(QFont::Unstretched), msSansSerif);
        }
    }

    void lines() {
        for (const auto& [name, y] : {std::pair{"Line1", 5160}, std::pair{"Line2", 6120}}) {
            auto* line = Find<QFrame>(*window, name);
            QVERIFY(line);
            QCOMPARE(line->frameShape(), QFrame::HLine);
            QCOMPARE(line->lineWidth(), 3);
            QCOMPARE(line->geometry().left(), 840 / 15);
            QCOMPARE(line->geometry().right() + 1, 5160 / 15);
            QCOMPARE(line->geometry().center().y(), y / 15);
        }
    }

    void defaultFontIsTheSmallSans() {
        QCOMPARE(window->font().pointSizeF(), 8.25);
        QCOMPARE(QFontInfo(window->font()).family(), QStringLiteral("Liberation Sans"));
    }

    void captionsFitTheirBoxes_data() { controls_data(); }

    void captionsFitTheirBoxes() {
        QFETCH(int, row);
        QWidget* control = Find<QWidget>(*window, kControls[row].name);
        const QString caption = WithoutAccessKey(Caption(control));
        if (caption.isEmpty())
            return;
        const QFontMetrics metrics(control->font());
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // The caption wraps within the box beside the indicator.
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            const QRect room =
                check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
            const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap, caption);
            QVERIFY2(room.contains(needed), qPrintable(caption));
            QVERIFY2(metrics.horizontalAdvance(caption.section(' ', 0, 0)) <= room.width(),
                     qPrintable(caption));
        } else if (qobject_cast<QRadioButton*>(control)) {
            QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(caption));
            QVERIFY2(metrics.height() <= control->height(), qPrintable(caption));
        } else if (qobject_cast<QAbstractButton*>(control)) {
            QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(caption));
            QVERIFY2(control->sizeHint().height() <= control->height(), qPrintable(caption));
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            QVERIFY2(metrics.horizontalAdvance(caption) <= frame->width(), qPrintable(caption));
        } else {
            QVERIFY2(metrics.horizontalAdvance(caption) <= control->contentsRect().width(),
                     qPrintable(caption));
            QVERIFY2(metrics.height() <= control->contentsRect().height(), qPrintable(caption));
        }
    }

    void priceListAndAmountsFit() {
        const QString priceList =
            QString::fromUtf8(till::PRICE_LIST_TEXT.data()).replace("\r\n", "\n");
        auto* list = Find<QLabel>(*window, "lblPriceList");
        const QRect needed =
            QFontMetrics(list->font()).boundingRect(list->contentsRect(), 0, priceList);
        QVERIFY2(needed.width() <= list->contentsRect().width(), qPrintable(priceList));
        QVERIFY2(needed.height() <= list->contentsRect().height() + 1, qPrintable(priceList));
        for (const char* name : {"lblUnitPrice", "lblDiscount", "lblTotalAmount"}) {
            auto* amount = Find<QLabel>(*window, name);
            QVERIFY(QFontMetrics(amount->font()).horizontalAdvance(QStringLiteral("$99.99")) <=
                    amount->contentsRect().width());
        }
    }

    void startState() {
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        QCOMPARE(window->Ledger(), till::TillState{});
        for (const char* name : {"optDVD", "optVCR", "chkNewRelease", "chkMember"}) {
            QVERIFY2(!Find<QAbstractButton>(*window, name)->isChecked(), name);
        }
        for (const char* name : {"lblUnitPrice", "lblDiscount", "lblTotalAmount", "lblPriceList"}) {
            QVERIFY2(Find<QLabel>(*window, name)->text().isEmpty(), name);
        }
        QVERIFY(Find<QLabel>(*window, "Image1")->pixmap().size() == QSize(62, 70));
        QVERIFY(Find<QLabel>(*window, "Image1")->hasScaledContents());
    }

    // Shown while it builds its controls, as main() shows it, the window has
    // every control in place at its first paint and looks as one shown after.
    void windowShownWhileItsControlsAreBuiltLooksTheSame() {
        // A steady caret: the pictures must not depend on when they are taken.
        QApplication::setCursorFlashTime(0);
        const QImage shownAfter = window->grab().toImage();
        qsizetype controlsWhenShown = -1;
        quennet::Form1 shownFirst([] { return till::CurrencyFormat(till::BuiltInDollarLocale()); },
                                  seam.Seam(),
                                  [&](QWidget& shown) {
                                      controlsWhenShown = shown.findChildren<QWidget*>().size();
                                      shown.show();
                                  });
        QCOMPARE(controlsWhenShown, 0);
        shownFirst.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shownFirst));
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>(shownFirst, "txtMovieTitle"));
        QCOMPARE(shownFirst.grab().toImage(), shownAfter);
    }

    // The picture is stored animated; the window shows its first frame only.
    void filmReelPicture() {
        QImageReader reader(QStringLiteral(":/quennet/film_reel.gif"));
        QCOMPARE(reader.format(), QByteArray("gif"));
        QCOMPARE(reader.imageCount(), 10);
        QCOMPARE(reader.loopCount(), -1);
        const QImage first = reader.read();
        QCOMPARE(first.size(), QSize(62, 70));
        QCOMPARE(qAlpha(first.pixel(0, 0)), 0);
        const QImage shown = Find<QLabel>(*window, "Image1")->pixmap().toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 first.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QList<int> delays{reader.nextImageDelay()};
        while (reader.canRead() && !reader.read().isNull())
            delays << reader.nextImageDelay();
        QCOMPARE(delays, QList<int>(10, 100));
    }

    void amountLabelsAreDarkOnWhite() {
        for (const char* name : {"lblUnitPrice", "lblDiscount", "lblTotalAmount"}) {
            auto* label = Find<QLabel>(*window, name);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(label->frameShape(), QFrame::Box);
            QCOMPARE(label->lineWidth(), 1);
            QVERIFY(label->alignment() & Qt::AlignRight);
        }
        QVERIFY(!Find<QLabel>(*window, "lblPriceList")->autoFillBackground());
    }

    void focusChainFollowsTabIndex() {
        QStringList chain;
        QWidget* widget = Find<QWidget>(*window, kTabOrder[0]);
        do {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->window() == window.get() &&
                !widget->objectName().isEmpty() && widget != window.get()) {
                chain << widget->objectName();
            }
            widget = widget->nextInFocusChain();
        } while (widget->objectName() != QString::fromLatin1(kTabOrder[0]));
        QStringList expected;
        for (const char* name : kTabOrder)
            expected << name;
        QCOMPARE(chain, expected);
    }

    // Real Tab presses skip the disabled Order Complete and come round again.
    // Qt's rule for an exclusive option group: Tab enters it once, the arrow
    // keys move within it.
    void tabPressesVisitTheFocusableControls() {
        QStringList visited;
        for (int i = 0; i < 9; ++i) {
            PressKey(*window, Qt::Key_Tab);
            visited << FocusName();
        }
        QCOMPARE(visited,
                 (QStringList{"optDVD", "chkNewRelease", "chkMember", "cmdCalculate", "cmdClear",
                              "cmdSummary", "cmdExit", "txtMovieTitle", "optDVD"}));
        PressKey(*window, Qt::Key_Backtab);
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
    }

    void arrowKeysMoveWithinTheOptionGroup() {
        PressKey(*window, Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("optDVD"));
        PressKey(*window, Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("optVCR"));
        PressKey(*window, Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("optDVD"));
    }

    void accessKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("control");
        QTest::newRow("Alt+M") << int(Qt::Key_M) << "chkMember";
        QTest::newRow("Alt+N") << int(Qt::Key_N) << "chkNewRelease";
        QTest::newRow("Alt+V") << int(Qt::Key_V) << "optVCR";
        QTest::newRow("Alt+D") << int(Qt::Key_D) << "optDVD";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << "cmdSummary";
        QTest::newRow("Alt+O") << int(Qt::Key_O) << "cmdOrderComplete";
        QTest::newRow("Alt+C") << int(Qt::Key_C) << "cmdClear";
        QTest::newRow("Alt+A") << int(Qt::Key_A) << "cmdCalculate";
    }

    void accessKeys() {
        QFETCH(int, key);
        QFETCH(QString, control);
        auto* button = Find<QAbstractButton>(*window, qPrintable(control));
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        if (!button->isEnabled()) {
            // A disabled control takes no access key. The Summary press after
            // it lands later than any click the first press could start.
            QSignalSpy summaryClicks(Find<QPushButton>(*window, "cmdSummary"),
                                     &QPushButton::clicked);
            PressKey(*window, Qt::Key(key), Qt::AltModifier);
            PressKey(*window, Qt::Key_S, Qt::AltModifier);
            QTRY_COMPARE(summaryClicks.count(), 1);
            QCOMPARE(clicks.count(), 0);
            button->setEnabled(true);
        }
        PressKey(*window, Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicks.count(), 1);
    }

    void altXPressesExit() {
        QSignalSpy clicks(Find<QPushButton>(*window, "cmdExit"), &QPushButton::clicked);
        QCOMPARE(RunEventLoop([this] { PressKey(*window, Qt::Key_X, Qt::AltModifier); }), 0);
        QCOMPARE(clicks.count(), 1);
    }

    void enterInTheTitleBoxPressesCalculate() {
        QSignalSpy clicks(Find<QPushButton>(*window, "cmdCalculate"), &QPushButton::clicked);
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
        PressKey(*window, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicks.count(), 2);
    }

    void enterOnAFocusedButtonPressesThatButton() {
        auto* summary = Find<QPushButton>(*window, "cmdSummary");
        QSignalSpy summaryClicks(summary, &QPushButton::clicked);
        QSignalSpy calculateClicks(Find<QPushButton>(*window, "cmdCalculate"),
                                   &QPushButton::clicked);
        summary->setFocus();
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(summaryClicks.count(), 1);
        QCOMPARE(calculateClicks.count(), 0);
    }

    void enterOnACheckBoxPressesCalculate() {
        QSignalSpy clicks(Find<QPushButton>(*window, "cmdCalculate"), &QPushButton::clicked);
        Find<QWidget>(*window, "chkNewRelease")->setFocus();
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
    }

    void escPressesExitWherever_data() {
        QTest::addColumn<QString>("focus");
        for (const char* name :
             {"txtMovieTitle", "optDVD", "chkMember", "cmdCalculate", "cmdSummary"}) {
            QTest::newRow(name) << name;
        }
    }

    void escPressesExitWherever() {
        QFETCH(QString, focus);
        Find<QWidget>(*window, qPrintable(focus))->setFocus();
        QCOMPARE(FocusName(), focus);
        QSignalSpy clicks(Find<QPushButton>(*window, "cmdExit"), &QPushButton::clicked);
        QCOMPARE(RunEventLoop([this] { PressKey(*window, Qt::Key_Escape); }), 0);
        QCOMPARE(clicks.count(), 1);
    }

    void closingTheWindowEndsTheProgram() {
        QCOMPARE(RunEventLoop([this] { window->close(); }), 0);
    }

    void optionButtonsExcludeEachOtherAndClear() {
        auto* dvd = Find<QRadioButton>(*window, "optDVD");
        auto* vcr = Find<QRadioButton>(*window, "optVCR");
        ClickIndicator(dvd);
        QVERIFY(dvd->isChecked() && !vcr->isChecked());
        ClickIndicator(vcr);
        QVERIFY(!dvd->isChecked() && vcr->isChecked());
        quennet::ClearOptionButtons({dvd, vcr});
        QVERIFY(!dvd->isChecked() && !vcr->isChecked());
        ClickIndicator(dvd);
        QVERIFY(dvd->isChecked() && !vcr->isChecked());
    }

    void checkBoxesAreIndependent() {
        auto* release = Find<QCheckBox>(*window, "chkNewRelease");
        auto* dvd = Find<QRadioButton>(*window, "optDVD");
        ClickIndicator(dvd);
        ClickIndicator(release);
        QVERIFY(release->isChecked() && dvd->isChecked());
        ClickThroughWindow(release, QPoint(release->width() - 20, release->height() - 8));
        QVERIFY2(!release->isChecked(), "the wrapped second line takes the click too");
    }

    // An option button takes the click in the blank part of its box beyond
    // its caption, as the check boxes do.
    void optionButtonsTakeTheClickAnywhereInTheirBox() {
        for (const char* name : {"optVCR", "optDVD"}) {
            auto* option = Find<QRadioButton>(*window, name);
            const QPoint blank(option->width() - 3, option->height() - 3);
            QStyleOptionButton style;
            style.initFrom(option);
            style.text = option->text();
            QVERIFY2(!option->style()
                          ->subElementRect(QStyle::SE_RadioButtonClickRect, &style, option)
                          .contains(blank),
                     name);
            ClickThroughWindow(option, blank);
            QVERIFY2(option->isChecked(), name);
        }
    }

    void onlyCalculateIsTheDefaultButton() {
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            const bool calculate = button->objectName() == QStringLiteral("cmdCalculate");
            QVERIFY2(button->isDefault() == calculate, qPrintable(button->objectName()));
            QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
        }
    }

    // Only a left button pressed and released inside the strip toggles it.
    void priceListTakesOnlyACompleteLeftClick() {
        auto* list = Find<QLabel>(*window, "lblPriceList");
        QWindow* handle = window->windowHandle();
        const QPoint inside = list->mapTo(window.get(), list->rect().center());
        const QPoint outside = list->mapTo(window.get(), QPoint(list->width() / 2, -20));
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, inside);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, outside);
        QVERIFY(list->text().isEmpty());
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mouseClick(handle, button, Qt::NoModifier, inside);
            QVERIFY(list->text().isEmpty());
        }
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, inside);
        QCOMPARE(list->text(), QString::fromUtf8(till::PRICE_LIST_TEXT.data()));
    }

    void priceListAreaTakesClicksThroughTheWindow() {
        auto* list = Find<QLabel>(*window, "lblPriceList");
        ClickThroughWindow(list, QPoint(list->width() - 5, list->height() - 3));
        QCOMPARE(list->text(), QString::fromUtf8(till::PRICE_LIST_TEXT.data()));
        ClickThroughWindow(list, QPoint(4, 3));
        QVERIFY(list->text().isEmpty());
    }
};

QUENNET_UI_TEST_MAIN(Form1LayoutTest)
#include "form1_layout_test.moc"
