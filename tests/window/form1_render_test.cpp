// The window as it is drawn: rendered offscreen at the scale factor the test
// runs under (QT_SCALE_FACTOR), in the default and a dark palette. Captions
// must not run into the edge of their boxes and the amount labels must keep
// dark text on white. The renders are saved under QUENNET_ARTIFACT_DIR for a
// person to look at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "tests/ui_test_support.h"
#include "till/currency_text.h"

using namespace quennet_test;

namespace {

QPalette DarkPalette() {
    QPalette dark;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Dark, QColor(20, 20, 20));
    return dark;
}

bool IsInk(QRgb pixel, const QColor& background) {
    return std::abs(qGray(pixel) - qGray(background.rgb())) > 60;
}

// Whether any pixel of the last column (and, with `bottom`, the last row)
// differs clearly from the background: left-aligned text starts at the left
// edge, but text that reaches the right or bottom edge has been cut. The
// price list's two lines fill its box to the last row by design.
bool InkAtFarEdges(const QImage& image, const QColor& background, bool bottom = true) {
    for (int y = 0; y < image.height(); ++y) {
        if (IsInk(image.pixel(image.width() - 1, y), background))
            return true;
    }
    for (int x = 0; bottom && x < image.width(); ++x) {
        if (IsInk(image.pixel(x, image.height() - 1), background))
            return true;
    }
    return false;
}

// White background and dark figures: the border alone is a few hundred dark
// pixels, the figures add more.
bool DarkOnWhite(QLabel* label) {
    const QImage image = label->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int inset = int(3 * ratio);
    if (QColor(image.pixel(inset, inset)) != QColor(Qt::white))
        return false;
    int darkPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            darkPixels += qGray(image.pixel(x, y)) < 80;
    }
    const int border = 2 * (image.width() + image.height()) * int(ratio);
    return darkPixels > border + 40;
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& one, const QColor& other) {
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The indicator of a check box or option button, in its own coordinates.
QRect IndicatorRect(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    return button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
}

// A priced regular DVD in a fresh window.
std::unique_ptr<quennet::Form1> PricedWindow(RecordingSeam& seam) {
    auto window = OpenWindow(seam, till::BuiltInDollarLocale());
    if (!window)
        return nullptr;
    QTest::keyClicks(Find<QWidget>(*window, "txtMovieTitle"), QStringLiteral("Alien"));
    ClickIndicator(Find<QWidget>(*window, "optDVD"));
    PressKey(*window, Qt::Key_Return);
    return window;
}

}  // namespace

class Form1RenderTest : public QObject {
    Q_OBJECT

private:
    RecordingSeam seam;
    std::unique_ptr<ModalWatchdog> watchdog;
    QString artifacts;
    QString scale;

private slots:
    void initTestCase() {
        artifacts = qEnvironmentVariable("QUENNET_ARTIFACT_DIR", QDir::tempPath());
        QVERIFY(QDir().mkpath(artifacts));
        scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    }

    void init() { watchdog = std::make_unique<ModalWatchdog>(); }

    void cleanup() {
        QApplication::setPalette(QPalette());
        QVERIFY2(watchdog->unexpected.isEmpty(), qPrintable(watchdog->unexpected.join(", ")));
    }

    void render_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("default palette") << false;
        QTest::newRow("dark palette") << true;
    }

    void render() {
        QFETCH(bool, dark);
        if (dark)
            QApplication::setPalette(DarkPalette());
        seam = RecordingSeam();
        auto window = OpenWindow(seam, till::BuiltInDollarLocale());
        QVERIFY(window);
        QTest::keyClicks(Find<QWidget>(*window, "txtMovieTitle"), QStringLiteral("Alien"));
        ClickIndicator(Find<QWidget>(*window, "optDVD"));
        ClickIndicator(Find<QWidget>(*window, "chkNewRelease"));
        ClickIndicator(Find<QWidget>(*window, "chkMember"));
        ClickThroughWindow(Find<QWidget>(*window, "lblPriceList"));
        PressKey(*window, Qt::Key_Return);
        QCOMPARE(Find<QLabel>(*window, "lblTotalAmount")->text(), QStringLiteral("$2.70"));

        const QPixmap shot = window->grab();
        const qreal ratio = shot.devicePixelRatio();
        QCOMPARE(ratio, scale.toDouble());
        QCOMPARE(shot.size(), (window->size() * ratio));
        const QString file =
            QStringLiteral("%1/form1-%2-x%3.png").arg(artifacts, dark ? "dark" : "default", scale);
        QVERIFY2(shot.save(file), qPrintable(file));

        for (const char* name : {"lblUnitPrice", "lblDiscount", "lblTotalAmount"})
            QVERIFY2(DarkOnWhite(Find<QLabel>(*window, name)), name);

        const QColor background = QApplication::palette().color(QPalette::Window);
        for (const char* name : {"lblTitle", "Label1", "lblMD", "Label3", "lblPriceList"}) {
            auto* label = Find<QLabel>(*window, name);
            const bool bottom = QString(name) != QStringLiteral("lblPriceList");
            QVERIFY2(!InkAtFarEdges(label->grab().toImage(), background, bottom), name);
        }
        for (const char* name : {"optDVD", "optVCR", "chkNewRelease", "chkMember"}) {
            auto* button = Find<QAbstractButton>(*window, name);
            QVERIFY2(!InkAtFarEdges(button->grab().toImage().copy(
                                        int(20 * ratio), 0, int((button->width() - 20) * ratio),
                                        int(button->height() * ratio)),
                                    background),
                     name);
        }
    }

    // While another window is active (a message box of its own, not one of
    // the till's, which Qt counts as part of the active window) the amount
    // labels stay dark on white, also under a dark palette whose inactive
    // colours would otherwise show through.
    void amountLabelsWhileAnotherWindowIsActive() {
        QApplication::setPalette(DarkPalette());
        seam = RecordingSeam();
        const auto window = PricedWindow(seam);
        QVERIFY(window);
        QCOMPARE(Find<QLabel>(*window, "lblTotalAmount")->text(), QStringLiteral("$2.50"));
        QMessageBox box(QMessageBox::Information, QStringLiteral("Summary"),
                        QStringLiteral("Another window"), QMessageBox::Ok);
        // Not modal, so that the watchdog leaves it alone.
        box.setWindowModality(Qt::NonModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QVERIFY(!window->isActiveWindow());
        for (const char* name : {"lblUnitPrice", "lblDiscount", "lblTotalAmount"})
            QVERIFY2(DarkOnWhite(Find<QLabel>(*window, name)), name);
    }

    // The wrapped check box captions show the access key as an underlined
    // letter: against a render of the caption without its ampersand, the
    // only difference is a thin line under the first letter.
    void checkBoxCaptionsUnderlineTheirAccessKey() {
        seam = RecordingSeam();
        const auto window = OpenWindow(seam, till::BuiltInDollarLocale());
        QVERIFY(window);
        for (const char* name : {"chkMember", "chkNewRelease"}) {
            auto* check = Find<QCheckBox>(*window, name);
            const QString caption = check->text();
            const QImage marked = check->grab().toImage();
            check->setText(QString(caption).remove(QLatin1Char('&')));
            const QImage plain = check->grab().toImage();
            check->setText(caption);
            QCOMPARE(marked.size(), plain.size());
            QRect differs;
            for (int y = 0; y < marked.height(); ++y) {
                for (int x = 0; x < marked.width(); ++x) {
                    if (marked.pixel(x, y) != plain.pixel(x, y))
                        differs |= QRect(x, y, 1, 1);
                }
            }
            const qreal ratio = marked.devicePixelRatio();
            const QFontMetricsF metrics(check->font());
            const qreal letter = metrics.horizontalAdvance(caption.at(1)) * ratio;
            const QString where = QStringLiteral("%1: differs in %2,%3 %4x%5")
                                      .arg(name)
                                      .arg(differs.x())
                                      .arg(differs.y())
                                      .arg(differs.width())
                                      .arg(differs.height());
            QVERIFY2(!differs.isEmpty(), qPrintable(where));
            QVERIFY2(differs.height() <= metrics.lineWidth() * ratio + 2, qPrintable(where));
            QVERIFY2(differs.width() >= letter / 2 && differs.width() <= letter + 2 * ratio,
                     qPrintable(where));
        }
    }

    // A check box or option button that has the keyboard focus shows a focus
    // frame around its caption: against a render without the focus, the
    // pixels that change beside the indicator enclose the caption's ink on
    // all four sides with a contrast of at least 3:1 against the background
    // they replace, also under a palette whose highlight colour is light. A
    // focus that a click brought shows no such frame.
    void focusFrameAroundCaption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lightHighlight");
        QTest::addColumn<bool>("byKeyboard");
        for (const char* name : {"optDVD", "optVCR", "chkNewRelease", "chkMember"}) {
            QTest::addRow("%s", name) << QString::fromLatin1(name) << false << true;
            QTest::addRow("%s, light highlight", name) << QString::fromLatin1(name) << true << true;
            // Member, once clicked, is locked and gives up the focus.
            if (QByteArray(name) != "chkMember")
                QTest::addRow("%s, clicked", name) << QString::fromLatin1(name) << false << false;
        }
    }

    void focusFrameAroundCaption() {
        QFETCH(QString, name);
        QFETCH(bool, lightHighlight);
        QFETCH(bool, byKeyboard);
        if (lightHighlight) {
            QPalette light = QApplication::palette();
            light.setColor(QPalette::Highlight, QColor(153, 193, 241));
            QApplication::setPalette(light);
        }
        seam = RecordingSeam();
        const auto window = OpenWindow(seam, till::BuiltInDollarLocale());
        QVERIFY(window);
        auto* button = Find<QAbstractButton>(*window, qPrintable(name));
        const QImage unfocused = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (byKeyboard) {
            // Tab brings the focus as a keyboard clerk's does, and with it the
            // window's keyboard-focus state that the style draws the frame for.
            PressKey(*window, Qt::Key_Tab);
            button->setFocus(Qt::TabFocusReason);
        } else {
            // With a title, so that the choice keeps the focus.
            Find<QLineEdit>(*window, "txtMovieTitle")->setText(QStringLiteral("Alien"));
            ClickThroughWindow(button);
        }
        QTRY_VERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(focused.size(), unfocused.size());
        const qreal ratio = focused.devicePixelRatio();
        // "optDVD, light highlight" as "optDVD-light-highlight".
        const QString variant =
            QString(QTest::currentDataTag()).replace(QStringLiteral(", "), "-").replace(' ', '-');
        QVERIFY(focused.save(QStringLiteral("%1/focus-%2-x%3.png").arg(artifacts, variant, scale)));
        QVERIFY(
            unfocused.save(QStringLiteral("%1/nofocus-%2-x%3.png").arg(artifacts, variant, scale)));

        const int captionStart = qCeil((IndicatorRect(button).right() + 1) * ratio);
        const QColor background = QApplication::palette().color(QPalette::Window);
        QRect ink;
        for (int y = 0; y < unfocused.height(); ++y) {
            for (int x = captionStart; x < unfocused.width(); ++x) {
                if (IsInk(unfocused.pixel(x, y), background))
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY2(!ink.isEmpty(), "no caption");
        // On each side of the ink, the changed pixels that reach 3:1, which
        // an outline along that side gives in at least half its length.
        int left = 0, right = 0, top = 0, bottom = 0;
        double strongest = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = captionStart; x < focused.width(); ++x) {
                const QRgb was = unfocused.pixel(x, y), is = focused.pixel(x, y);
                const double contrast = Contrast(QColor(is), QColor(was));
                if (was == is || contrast < 3.0)
                    continue;
                strongest = std::max(strongest, contrast);
                const bool besideRows = y >= ink.top() && y <= ink.bottom();
                const bool besideColumns = x >= ink.left() && x <= ink.right();
                left += besideRows && x < ink.left();
                right += besideRows && x > ink.right();
                top += besideColumns && y < ink.top();
                bottom += besideColumns && y > ink.bottom();
            }
        }
        const QString found =
            QStringLiteral(
                "%1: pixels at 3:1 or more beside a caption of %2x%3: left %4, right "
                "%5, top %6, bottom %7; strongest %8:1")
                .arg(name)
                .arg(ink.width())
                .arg(ink.height())
                .arg(left)
                .arg(right)
                .arg(top)
                .arg(bottom)
                .arg(strongest, 0, 'f', 2);
        qInfo("%s", qPrintable(found));
        if (!byKeyboard) {
            QVERIFY2(left + right + top + bottom == 0, qPrintable(found));
            return;
        }
        QVERIFY2(
            std::min(left, right) >= ink.height() / 2 && std::min(top, bottom) >= ink.width() / 2,
            qPrintable(found));
    }
};

QUENNET_UI_TEST_MAIN(Form1RenderTest)
#include "form1_render_test.moc"
