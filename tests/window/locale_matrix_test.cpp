// The real window under the locale its environment chooses: CTest runs this
// program once per entry of a matrix of LANG values (unset, C, POSIX, C.UTF-8,
// a locale that does not exist, and the pinned ones of tests/test_locales.txt,
// each of which must have its texts here), with every LC_* variable cleared,
// and once more with LC_TIME naming a missing locale. The window is built with the locale main()
// gives it, till::ChooseTillLocale(). A member's DVD new release must show the locale's
// texts of 3.00, 0.30 and 2.70 (rounded to its decimal places), and the
// Summary amounts must read back as the order's values.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/ui_test_support.h"
#include "till/currency_text.h"
#include "till/till_locale.h"

using namespace quennet_test;

namespace {

// What a clerk sees for the item under each LANG value the matrix uses.
struct KnownLocale {
    const char* name;
    bool fallsBack;  // the till must use its built-in dollars
    const char* unitPrice;
    const char* discount;
    const char* amountDue;
};

const KnownLocale kKnownLocales[] = {
    {"", true, "$3.00", "$0.30", "$2.70"},
    {"C", true, "$3.00", "$0.30", "$2.70"},
    {"POSIX", true, "$3.00", "$0.30", "$2.70"},
    {"C.UTF-8", true, "$3.00", "$0.30", "$2.70"},
    {"xx_YY.UTF-8", true, "$3.00", "$0.30", "$2.70"},
    {"en_US.UTF-8", false, "$3.00", "$0.30", "$2.70"},
    {"de_DE.UTF-8", false, "3,00 \u20AC", "0,30 \u20AC", "2,70 \u20AC"},
    {"fr_FR.UTF-8", false, "3,00 \u20AC", "0,30 \u20AC", "2,70 \u20AC"},
    {"ja_JP.UTF-8", false, "\uFFE53", "\uFFE50", "\uFFE53"},
    {"ar_KW.UTF-8", false, "\u062F.\u0643. 3.000", "\u062F.\u0643. 0.300", "\u062F.\u0643. 2.700"},
    {"de_CH.UTF-8", false, "CHF 3.00", "CHF 0.30", "CHF 2.70"},
    {"vi_VN.UTF-8", false, "3\u20AB", "0\u20AB", "3\u20AB"},
    {"nn_NO.UTF-8", false, "kr 3,00", "kr 0,30", "kr 2,70"},
};

const KnownLocale* Known(const QString& name) {
    for (const KnownLocale& known : kKnownLocales) {
        if (name == QString::fromUtf8(known.name))
            return &known;
    }
    return nullptr;
}

// `count` rounded to `places` decimals, halves away from zero; counts here
// are positive.
std::int64_t Rounded(std::int64_t count, int places) {
    std::int64_t divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    return (count + divisor / 2) / divisor * divisor;
}

QString Text(std::int64_t count) {
    return QString::fromStdString(
        till::FormatCurrencyText(till::Currency::FromCount(count), till::ChooseTillLocale()));
}

std::int64_t Value(const QString& text) {
    return till::ParseCurrencyText(text.toStdString(), till::ChooseTillLocale()).Count();
}

// The amount after the TAB on the Summary line that starts with `label`.
std::optional<QString> SummaryAmount(const QString& summary, const QString& label) {
    for (const QString& line : summary.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(label + '\t'))
            return line.mid(label.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

class LocaleMatrixTest : public WindowTest {
    Q_OBJECT

    // The window's own choice, made from the environment.
    std::locale WindowLocale() const override { return till::ChooseTillLocale().Locale(); }

private:
    const KnownLocale* known = nullptr;
    // The member's DVD new release in the chosen locale's precision.
    std::int64_t unitPrice = 0;
    std::int64_t discount = 0;
    std::int64_t amountDue = 0;

    void PriceMemberDvdNewRelease() {
        ClickIndicator(W("chkMember"));
        ClickThroughWindow(W("txtMovieTitle"));
        QTest::keyClicks(W("txtMovieTitle"), QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        ClickIndicator(W("chkNewRelease"));
        ClickThroughWindow(W("cmdCalculate"));
    }

    // Both Summary amounts, as text and as the value they read back to.
    void VerifySummary(std::int64_t totalAmount, std::int64_t runningTotal) {
        const QString summary = PressSummary();
        const std::pair<QString, std::int64_t> lines[] = {{"Total Amount:", totalAmount},
                                                          {"Running Total:", runningTotal}};
        for (const auto& [label, count] : lines) {
            const std::optional<QString> amount = SummaryAmount(summary, label);
            QVERIFY2(amount, qPrintable(label + " missing from: " + summary));
            QCOMPARE(*amount, Text(count));
            QCOMPARE(Value(*amount), count);
        }
    }

private slots:
    void initTestCase() {
        for (const std::string& pinned : test_locales::PinnedNames())
            QVERIFY2(Known(QString::fromStdString(pinned)), pinned.c_str());
        const QString name = QString::fromStdString(till::MonetaryLocaleName());
        known = Known(name);
        if (!name.isEmpty() && !(known && known->fallsBack)) {
            QUENNET_REQUIRE(test_locales::Installed(name.toStdString()),
                            test_locales::MissingMessage(name.toStdString()));
        }
        qInfo("monetary locale: '%s'", qPrintable(name));
        const int places =
            std::use_facet<std::moneypunct<wchar_t>>(till::ChooseTillLocale().Locale())
                .frac_digits();
        unitPrice = Rounded(30000, places);
        discount = Rounded(unitPrice / 10, places);
        amountDue = unitPrice - discount;
    }

    void itemShowsTheLocalesAmounts() {
        PriceMemberDvdNewRelease();
        qInfo("labels: %s", qPrintable(Amounts().join(QStringLiteral(" | "))));
        QCOMPARE(Amounts(), (QStringList{Text(unitPrice), Text(discount), Text(amountDue)}));
        if (known) {
            QCOMPARE(Amounts(), (QStringList{QString::fromUtf8(known->unitPrice),
                                             QString::fromUtf8(known->discount),
                                             QString::fromUtf8(known->amountDue)}));
        }
        const std::int64_t values[] = {unitPrice, discount, amountDue};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Value(Amounts()[i]), values[i]);
        QCOMPARE(window->Ledger().curTotalAmount.Count(), amountDue);
        QVERIFY(seam.calls.empty());
    }

    void summaryAmountsReadBackAfterAnOrder() {
        VerifySummary(0, 0);
        if (QTest::currentTestFailed())
            return;
        PriceMemberDvdNewRelease();
        VerifySummary(amountDue, 0);
        if (QTest::currentTestFailed())
            return;
        ClickThroughWindow(W("cmdOrderComplete"));
        QCOMPARE(seam.calls.back().style, MessageStyle::YesNo);
        QCOMPARE(window->Ledger().intCustomerCount, 1);
        VerifySummary(0, amountDue);
    }
};

QUENNET_UI_TEST_MAIN(LocaleMatrixTest)
#include "locale_matrix_test.moc"
