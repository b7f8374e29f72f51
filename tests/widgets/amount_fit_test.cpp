// Every amount the three amount labels can show, in every locale the C
// library loads from LOCPATH (as the till would choose it), fits its label at
// the scale the test runs under (QT_SCALE_FACTOR), with the fonts that
// fontconfig offers (FONTCONFIG_FILE names one of the test's font sets): the
// whole text is painted, with ink, inside the label's text area, in the
// label's own font where that fits and otherwise in one shrunk no further than
// needed and never below 8 points. Whether the text is whole is judged from
// pixels: its ink in the label against its ink in a label wider than any; and
// whether a larger size would do, from the ink of that size in such a label.
// Where no font has a script, Qt's missing-glyph boxes are the ink.
#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/ui_test_support.h"
#include "till/currency_text.h"
#include "till/tariff.h"
#include "till/till_locale.h"
#include "ui/widgets/amount_label.h"
#include "ui/widgets/fonts.h"

using namespace quennet_test;

namespace {

// Leftmost and rightmost columns with ink, -1 when there is none, of the
// part of `image` that lies `inset` pixels inside its edges.
std::pair<int, int> InkColumns(const QImage& image, int inset = 0) {
    int first = -1, last = -1;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = inset; y < rgb.height() - inset; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = inset; x < rgb.width() - inset; ++x) {
            if (qGray(row[x]) < 160) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// The ink width, in device pixels, of `text` drawn in `font` at `ratio`.
int InkWidth(const QString& text, const QFont& font, qreal ratio) {
    QImage canvas(QSize(400, 50) * ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(50, 0, 300, 50), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    const auto [first, last] = InkColumns(canvas);
    return first < 0 ? 0 : last - first + 1;
}

// `text` as an amount label draws it where nothing holds it in, in a label
// wider than any amount (for text of more than one script the label lays out
// each script's run apart): the font it shows, and in device pixels the
// width of the ink and how far left of the text area's right edge it
// reaches, 0 without ink.
struct WideInk {
    QFont shown;
    int width = 0;
    int reach = 0;
};

WideInk LabelInk(const QString& text, const QFont& font) {
    quennet::AmountLabel wide;
    wide.setFont(font);
    wide.resize(1000, 60);
    wide.setText(text);
    const QImage image = wide.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto [first, last] = InkColumns(image, qRound(ratio));
    if (first < 0)
        return {wide.ShownFont()};
    const int areaRight =
        qRound((wide.contentsRect().right() + 1 - quennet::LabelTextInset(wide)) * ratio);
    return {wide.ShownFont(), last - first + 1, areaRight - first};
}

// The texts of the amounts the labels show: the unit prices and the amounts
// due (the same without a discount), the member discounts and amounts due,
// and zero.
QSet<QString> LabelTexts(const std::locale& locale) {
    QSet<QString> texts = {QString::fromStdString(till::FormatCurrencyText({}, locale))};
    for (const till::Currency price : {till::PRICE_DVD_NEW_RELEASE, till::PRICE_DVD_REGULAR,
                                       till::PRICE_VCR_NEW_RELEASE, till::PRICE_VCR_REGULAR}) {
        const till::Currency unit = till::RoundToDisplay(price, locale);
        const till::Currency discount =
            till::RoundToDisplay(unit * till::MEMBER_DISCOUNT_RATE, locale);
        for (const till::Currency amount : {unit, discount, unit - discount})
            texts << QString::fromStdString(till::FormatCurrencyText(amount, locale));
    }
    return texts;
}

}  // namespace

class AmountFitTest : public WindowTest {
    Q_OBJECT

private:
    // Fails the test unless `label` paints `text` whole and in the largest
    // font that allows it.
    void VerifyFits(quennet::AmountLabel* label, const QString& text) {
        label->setText(text);
        const QFont normal = label->font();
        const QFont shown = label->ShownFont();
        const QImage image = label->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int border = qRound(ratio);
        const int whole = LabelInk(text, shown).width;
        QVERIFY2(
            shown.pointSizeF() >= kSmallestPointSize,
            qPrintable(QStringLiteral("%1: shown at %2 pt").arg(text).arg(shown.pointSizeF())));
        QVERIFY2(whole > 0, qPrintable(text + QStringLiteral(": drawn without ink")));
        const auto [first, last] = InkColumns(image, border);
        QVERIFY2(first >= 0, qPrintable(text + QStringLiteral(": no ink in the label")));
        // A glyph may fall a pixel either way; a cut one loses more.
        QVERIFY2(last - first + 1 >= whole - 1,
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels of ink inside the border at %4 pt")
                                .arg(text)
                                .arg(last - first + 1)
                                .arg(whole)
                                .arg(shown.pointSizeF())));
        // The text area: the contents less QLabel's margin of half an x on
        // the side the text stands, a pixel either way for antialiasing.
        const int margin = qRound(label->fontMetrics().horizontalAdvance(u'x') / 2.0 * ratio);
        const int areaLeft = qRound(label->contentsRect().left() * ratio) - 1;
        const int areaRight = qRound((label->contentsRect().right() + 1) * ratio) - margin;
        QVERIFY2(first >= areaLeft && last <= areaRight,
                 qPrintable(QStringLiteral("%1: ink in columns %2 to %3, the text area %4 to %5")
                                .arg(text)
                                .arg(first)
                                .arg(last)
                                .arg(areaLeft)
                                .arg(areaRight)));
        // Amounts stand at the right of their box, in right-to-left scripts
        // too: the ink ends within QLabel's margin and a glyph's side bearing
        // of the right border.
        QVERIFY2(last >= image.width() - 1 - border - margin - qRound(3 * ratio),
                 qPrintable(QStringLiteral("%1: ink ends %2 pixels from the right border")
                                .arg(text)
                                .arg(image.width() - 1 - border - last)));
        // The digits show as digits: the amount with each digit changed looks
        // otherwise. Qt draws the characters of a script that no installed
        // font has as missing-glyph boxes, all alike, and would draw the
        // digits laid out with them as such boxes too.
        QString otherDigits = text;
        for (QChar& c : otherDigits) {
            if (c >= u'0' && c <= u'9')
                c = QChar(u'0' + (c.unicode() - u'0' + 1) % 10);
        }
        label->setText(otherDigits);
        const bool digitsShow = label->grab().toImage() != image;
        label->setText(text);
        QVERIFY2(digitsShow, qPrintable(text + QStringLiteral(": its digits drawn as boxes")));
        if (shown == normal) {
            ++kept;
            return;
        }
        ++shrunk;
        if (shown.pointSizeF() < smallest) {
            smallest = shown.pointSizeF();
            smallestText = text;
        }
        // The room QLabel leaves a framed label's text, in device pixels.
        const qreal room =
            (label->contentsRect().width() - label->fontMetrics().horizontalAdvance(u'x') / 2) *
            ratio;
        // The largest size that fits: at a quarter point more, set at the
        // right of the text area as the label sets it, the ink would reach out
        // of the area on the left. The label counts the advance too, which may
        // lie beyond the ink by a glyph's side bearing and an antialiased
        // column: hence the 3 pixels.
        QFont larger = shown;
        larger.setPointSizeF(shown.pointSizeF() + 0.25);
        const WideInk up = LabelInk(text, larger);
        QVERIFY2(up.shown == larger,
                 qPrintable(QStringLiteral("%1: shrunk to %2 pt in a label of 1000 pixels")
                                .arg(text)
                                .arg(up.shown.pointSizeF())));
        QVERIFY2(up.reach > room - 3 * ratio,
                 qPrintable(QStringLiteral("%1: shown at %2 pt, though at %3 pt its ink, %4 "
                                           "pixels from the right edge, fits the %5 pixels")
                                .arg(text)
                                .arg(shown.pointSizeF())
                                .arg(larger.pointSizeF())
                                .arg(up.reach)
                                .arg(room)));
        // At the smallest size the text may leave room over.
        if (shown.pointSizeF() < kSmallestPointSize + 0.25)
            return;
        // Shrunk only where the label's font leaves the text too little room,
        // and then still filling most of it.
        QVERIFY2(InkWidth(text, normal, ratio) > room - 2 * ratio,
                 qPrintable(text + QStringLiteral(": shrunk though it fits")));
        QVERIFY2(whole > 0.85 * room, qPrintable(text + QStringLiteral(": shrunk too far")));
    }

    static constexpr qreal kSmallestPointSize = 8;
    QString fontSet;
    int kept = 0;
    int shrunk = 0;
    qreal smallest = 100;
    QString smallestText;

private slots:
    // The font set the test runs with: only the fonts of the package's
    // dependencies (Liberation), or those with DejaVu and the recommended Noto
    // fonts. A family outside the set would mean
    // that the machine's own fonts leaked in.
    void initTestCase() {
        // Qt warns of every font it passes over for a script, thousands of
        // times here; other messages go on to Qt Test.
        static QtMessageHandler qtTest = nullptr;
        qtTest = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (!message.contains(QStringLiteral("OpenType support missing")))
                    qtTest(type, context, message);
            });
        fontSet = qEnvironmentVariable("QUENNET_TEST_FONT_SET");
        QUENNET_REQUIRE(!fontSet.isEmpty(),
                        "no font set: run through CTest, which sets FONTCONFIG_FILE");
        const QStringList families = QFontDatabase::families();
        QVERIFY2(families.contains(QStringLiteral("Liberation Sans")),
                 qPrintable(families.join(", ")));
        const bool noto = families.contains(QStringLiteral("Noto Sans Khmer"));
        QVERIFY2(noto == (fontSet == QStringLiteral("recommends")),
                 qPrintable(fontSet + QStringLiteral(": ") + families.join(", ")));
        for (const QString& family : families) {
            // Generic names (Monospace, Serif) stand for a family of the set.
            if (QFontInfo(QFont(family)).family() != family)
                continue;
            QVERIFY2(noto || family.startsWith(QStringLiteral("Liberation")),
                     qPrintable(fontSet + QStringLiteral(" holds ") + family));
        }
        qInfo("font set %s: %lld families", qPrintable(fontSet),
              static_cast<long long>(families.size()));
    }

    // The dollars and the euros of de_DE fit in the label's own font.
    void commonAmountsKeepTheLabelsFont() {
        auto* label = W<quennet::AmountLabel>("lblTotalAmount");
        for (const char* text : {"$0.00", "$3.00", "$2.70", "3,00 \u20AC", "0,18 \u20AC"}) {
            label->setText(QString::fromUtf8(text));
            QCOMPARE(label->ShownFont(), label->font());
        }
    }

    // A sum wider than the label even at 8 points is shown at 8 points, the
    // smallest size, and no smaller.
    void anAmountTooWideEvenAtTheSmallestSizeStopsThere() {
        auto* label = W<quennet::AmountLabel>("lblTotalAmount");
        const QString text = QString::fromStdString(till::FormatCurrencyText(
            till::Currency::FromInteger(999'999'999'999), till::BuiltInDollarLocale()));
        label->setText(text);
        QCOMPARE(label->ShownFont().pointSizeF(), kSmallestPointSize);
        const qreal ratio = label->grab().devicePixelRatio();
        const qreal room =
            (label->contentsRect().width() - quennet::LabelTextInset(*label)) * ratio;
        const int width = LabelInk(text, label->ShownFont()).width;
        QVERIFY2(width > room, qPrintable(QStringLiteral("%1: %2 pixels of ink at %3 pt fit the "
                                                         "%4 pixels")
                                              .arg(text)
                                              .arg(width)
                                              .arg(kSmallestPointSize)
                                              .arg(room)));
    }

    // A label that has painted and is then given another text, width, font
    // or indent paints what a new label given them paints: it fits the text
    // again rather than keep the fitting of before. Each change is made to
    // an amount of one piece and to one in two scripts, which the label lays
    // out itself, and each changes the picture.
    void aChangedLabelFitsItsTextAgain() {
        struct Setup {
            QString text;
            int width = 89;
            qreal points = 14.25;
            int indent = -1;
        };
        const auto apply = [](quennet::AmountLabel& label, const Setup& setup) {
            label.setFont(quennet::ArialFont(setup.points, true));
            label.setIndent(setup.indent);
            label.resize(setup.width, 33);
            label.setText(setup.text);
        };
        // An amount of one piece and one of two; "%1" stands for the number.
        for (const QString& amount : {QStringLiteral("$%1"), QStringLiteral("\u062F.\u0643. %1")}) {
            const QString fits = amount.arg(QStringLiteral("3.00"));
            const QString wide = amount.arg(QStringLiteral("123,456.78"));
            const QString otherWide = amount.arg(QStringLiteral("876,543.21"));
            const struct {
                const char* change;
                Setup before, after;
            } changes[] = {
                {"widened", {wide}, {wide, 400}},
                {"narrowed", {wide, 400}, {wide}},
                // With an indent of its own, as the label's margin would
                // otherwise change with the font.
                {"font enlarged", {wide, 150, 9, 4}, {wide, 150, 20, 4}},
                {"font reduced", {wide, 150, 20, 4}, {wide, 150, 9, 4}},
                {"text lengthened", {fits}, {wide}},
                {"text shortened", {wide}, {fits}},
                {"digits changed", {wide}, {otherWide}},
                {"indent widened", {wide, 150}, {wide, 150, 14.25, 40}},
            };
            for (const auto& [change, before, after] : changes) {
                const QString row =
                    QStringLiteral("%1, %2").arg(before.text, QLatin1String(change));
                quennet::AmountLabel label;
                apply(label, before);
                const QImage beforeImage = label.grab().toImage();
                apply(label, after);
                const QFont shown = label.ShownFont();
                const QImage image = label.grab().toImage();
                quennet::AmountLabel fresh;
                apply(fresh, after);
                const QImage freshImage = fresh.grab().toImage();
                QVERIFY2(freshImage != beforeImage,
                         qPrintable(row + QStringLiteral(": a new label paints it as before")));
                QVERIFY2(shown == fresh.ShownFont(),
                         qPrintable(QStringLiteral("%1: shown at %2 pt, a new label at %3 pt")
                                        .arg(row, QString::number(shown.pointSizeF()),
                                             QString::number(fresh.ShownFont().pointSizeF()))));
                QVERIFY2(image == freshImage,
                         qPrintable(row + QStringLiteral(": painted otherwise than a new label")));
            }
        }
    }

    // Through the handlers: ar_KW's dinars, which the label's own font cuts.
    void calculateShowsTheWholeAmount() {
        QUENNET_REQUIRE(test_locales::Installed("ar_KW.UTF-8"),
                        test_locales::MissingMessage("ar_KW.UTF-8"));
        QVERIFY(Open(till::TillLocaleNamed("ar_KW.UTF-8").Locale()));
        W<QLineEdit>("txtMovieTitle")->setText(QStringLiteral("Alien"));
        W<QAbstractButton>("optDVD")->click();
        W<QAbstractButton>("chkNewRelease")->click();
        W<QAbstractButton>("cmdCalculate")->click();
        auto* label = W<quennet::AmountLabel>("lblUnitPrice");
        QCOMPARE(label->text(), QStringLiteral("\u062F.\u0643. 3.000"));
        QVERIFY(label->ShownFont().pointSizeF() < label->font().pointSizeF());
        VerifyFits(label, label->text());
    }

    void everyLocalesAmountsFit() {
        const std::vector<std::string> names = test_locales::LocpathLocales();
        QUENNET_REQUIRE(!names.empty(),
                        "no locales: point LOCPATH at build/<preset>/locales-all/usr/lib/locale");
        QSet<QString> checked;
        for (const std::string& name : names) {
            for (const QString& text : LabelTexts(till::TillLocaleNamed(name).Locale())) {
                if (checked.contains(text))
                    continue;
                checked << text;
                // The three labels share size and font: one stands for all.
                VerifyFits(W<quennet::AmountLabel>("lblTotalAmount"), text);
                if (QTest::currentTestFailed()) {
                    qInfo("in %s", name.c_str());
                    return;
                }
            }
        }
        qInfo(
            "font set %s: %zu locales, %lld distinct texts: %d shown in the label's font, %d "
            "shrunk (smallest %.2f pt, %s)",
            qPrintable(fontSet), names.size(), static_cast<long long>(checked.size()), kept, shrunk,
            smallest, qPrintable(smallestText));
        QVERIFY(!names.empty());
    }
};

QUENNET_UI_TEST_MAIN(AmountFitTest)
#include "amount_fit_test.moc"
