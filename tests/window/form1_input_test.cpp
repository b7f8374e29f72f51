// Odd titles in the one box the clerk types into: huge, control characters,
// line breaks, right-to-left and combining text, pasted, inserted or typed.
// Only emptiness counts, so whatever QLineEdit keeps of such a title must
// price like any other, and a title it keeps nothing of must get the
// missing-title message.
#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

#include "tests/window/shown_texts.h"
#include "tests/ui_test_support.h"
#include "till/currency_text.h"

using namespace quennet_test;

namespace {

// How much of the entered text the title box must still hold afterwards.
enum class Kept {
    Whole,  // exactly the text entered
    Any,    // QLineEdit may drop characters, even all of them
};

QString Repeated(const QString& piece, qsizetype length) {
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

// Typing: printable ASCII through its own keys; every other character as a
// key press that carries it as text, as a keyboard layout or input method
// delivers it (QTest::keyClicks knows Latin-1 only and aborts on most control
// characters).
void TypeInto(QWidget* box, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7f) {
            QTest::keyClick(box, char(c));
        } else {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                Qt::NoModifier);
        }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Kept)

class Form1InputTest : public WindowTest {
    Q_OBJECT

private:
    QString Prompts() const {
        QStringList prompts;
        for (const MessageCall& call : seam.calls)
            prompts << call.prompt;
        return prompts.join(QStringLiteral(" | "));
    }

private slots:

    void oddTitles_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Kept>("kept");

        const QString million = Repeated(QStringLiteral("Alien "), 1'000'000);
        const QString millionMixed = Repeated(
            QStringLiteral("\u05E9\u05DC\u05D5\u05DD e\u0301 \u0645\u0631\u062D\u0628\u0627 "),
            1'000'000);
        const QString controls = QStringLiteral("\x01\x02\x03\x07\x0b\x0c\x0e\x1b\x1f\x7f");
        const QString stacked = QStringLiteral("a") + QString(60, QChar(0x0301));

        struct Row {
            const char* name;
            const char* how;  // paste (Ctrl+V from the clipboard), insert or type
            QString title;
            Kept kept;
        };
        const Row rows[] = {
            {"a million characters, pasted", "paste", million, Kept::Whole},
            {"a million mixed-script characters, inserted", "insert", millionMixed, Kept::Whole},
            {"tabs only, pasted", "paste", QStringLiteral("\t\t\t"), Kept::Any},
            {"tabs only, inserted", "insert", QStringLiteral("\t\t\t"), Kept::Any},
            {"CR LF only, pasted", "paste", QStringLiteral("\r\n"), Kept::Any},
            {"CR LF inside a title, pasted", "paste", QStringLiteral("Alien\r\nAliens"), Kept::Any},
            {"CR LF inside a title, inserted", "insert", QStringLiteral("Alien\r\nAliens"),
             Kept::Any},
            {"control characters, pasted", "paste", controls, Kept::Any},
            {"control characters, inserted", "insert", controls, Kept::Any},
            {"control characters, typed", "type", QStringLiteral("\x01\x02\x03\x07\x0b\x0e\x1f"),
             Kept::Any},
            {"NUL, inserted", "insert", QString(1, QChar(0)), Kept::Any},
            {"line and paragraph separators, NEL, pasted", "paste",
             QStringLiteral("\u2028\u2029\u0085"), Kept::Any},
            {"zero-width space, pasted", "paste", QStringLiteral("\u200B"), Kept::Any},
            {"byte order mark, inserted", "insert", QStringLiteral("\uFEFF"), Kept::Any},
            {"right-to-left mark, typed", "type", QStringLiteral("\u200F"), Kept::Any},
            {"unpaired surrogate, inserted", "insert", QString(1, QChar(0xD800)), Kept::Any},
            {"Hebrew, typed", "type", QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), Kept::Whole},
            {"Arabic, pasted", "paste",
             QStringLiteral(
                 "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
             Kept::Whole},
            {"right-to-left override, typed", "type", QStringLiteral("\u202Eneila"), Kept::Whole},
            {"right-to-left then left-to-right, pasted", "paste",
             QStringLiteral("\u05D0\u05DC\u05D9\u05DF Alien 2"), Kept::Whole},
            {"combining accents, typed", "type", QStringLiteral("e\u0301te\u0301"), Kept::Whole},
            {"combining marks alone, typed", "type", QStringLiteral("\u0301\u0308"), Kept::Whole},
            {"sixty marks on one letter, pasted", "paste", stacked, Kept::Whole},
            {"emoji with joiners, pasted", "paste",
             QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"), Kept::Whole},
            {"emoji, typed", "type", QStringLiteral("\U0001F3AC"), Kept::Whole},
            {"letters and spaces, typed", "type", QStringLiteral("  Alien 3  "), Kept::Whole},
            {"two thousand characters, typed", "type", million.left(2000), Kept::Whole},
        };
        for (const Row& row : rows)
            QTest::newRow(row.name) << QString::fromLatin1(row.how) << row.title << row.kept;
    }

    // A DVD new release for a member, with the title entered as the row says.
    void oddTitles() {
        QFETCH(QString, how);
        QFETCH(QString, title);
        QFETCH(Kept, kept);
        auto* box = W<QLineEdit>("txtMovieTitle");

        ClickThroughWindow(box);
        if (how == QStringLiteral("paste")) {
            QGuiApplication::clipboard()->setText(title);
            QCOMPARE(QGuiApplication::clipboard()->text(), title);
            PressKey(*window, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QStringLiteral("insert")) {
            box->insert(title);
        } else {
            TypeInto(box, title);
        }
        const QString entered = box->text();
        if (kept == Kept::Whole) {
            // No length limit and no filtering of printable text.
            QCOMPARE(entered.size(), title.size());
            QVERIFY(entered == title);
        }

        ClickIndicator(W("optDVD"));
        ClickIndicator(W("chkNewRelease"));
        ClickIndicator(W("chkMember"));
        ClickThroughWindow(W("cmdCalculate"));

        QVERIFY(box->text() == entered);
        QVERIFY(W("cmdOrderComplete")->isEnabled());
        if (!entered.isEmpty()) {
            QVERIFY2(seam.calls.empty(), qPrintable(Prompts()));
            QCOMPARE(Amounts(), (QStringList{"$3.00", "$0.30", "$2.70"}));
            QVERIFY(!W("cmdCalculate")->isEnabled());
            QVERIFY(!W("chkMember")->isEnabled());
            QVERIFY(W<QAbstractButton>("chkMember")->isChecked());
        } else {
            QCOMPARE(seam.calls.size(), std::size_t(1));
            QCOMPARE(seam.calls.front(), (MessageCall{kNoTitle, MessageStyle::Information,
                                                      QStringLiteral("Entry Error")}));
            QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
            QCOMPARE(Amounts(), (QStringList{"", "", ""}));
            QVERIFY(W("cmdCalculate")->isEnabled());
        }

        // The title goes with the next item, however large it was.
        ClickThroughWindow(W("cmdClear"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(Amounts(), (QStringList{"", "", ""}));
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
    }
};

QUENNET_UI_TEST_MAIN(Form1InputTest)
#include "form1_input_test.moc"
