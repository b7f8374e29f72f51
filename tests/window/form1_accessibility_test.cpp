// What the window gives a screen reader, read through Qt's accessible
// interfaces: the window's and the lines' roles, the price list's Press
// action, name and tooltip, the amounts (never the price list) as the
// description of the control that has the focus, announcements that leave no
// description behind, and an option button that is chosen before its access
// key gives it the focus. Orca's own hearing of it, also of a fast clerk's
// burst of items, is orca_test.py.
#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

#include "tests/ui_test_support.h"
#include "till/tariff.h"
#include "ui/desktop/accessibility.h"

using namespace quennet_test;

namespace {

QAccessibleInterface* Interface(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Records what a control showed (`look`) each time it took the focus.
class FocusInWatcher : public QObject {
public:
    explicit FocusInWatcher(std::function<QString(QWidget*)> look) : look_(std::move(look)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            seen << look_(static_cast<QWidget*>(watched));
        return false;
    }

    QStringList seen;

private:
    std::function<QString(QWidget*)> look_;
};

}  // namespace

class Form1AccessibilityTest : public WindowTest {
    Q_OBJECT

private:
    // Every control that describes something other than an amount label's
    // caption or the price list's hint, with its description.
    QStringList Described() {
        QStringList found;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            const QString name = control->objectName();
            if (name.startsWith(QStringLiteral("lbl")) ||
                control->accessibleDescription().isEmpty())
                continue;
            found << name + QStringLiteral(": ") + control->accessibleDescription();
        }
        return found;
    }

private slots:
    // As SetUpApplication does before main() builds the window.
    void initTestCase() { quennet::InstallAccessibleInterfaces(); }

    void windowIsAFrameAndLinesAreSeparators() {
        QCOMPARE(Interface(window.get())->role(), QAccessible::Window);
        QCOMPARE(Interface(window.get())->text(QAccessible::Name), QStringLiteral("   Quennet"));
        for (const char* name : {"Line1", "Line2"})
            QCOMPARE(Interface(W(name))->role(), QAccessible::Separator);
        // Labels and frames keep Qt's own roles.
        QCOMPARE(Interface(W("Label1"))->role(), QAccessible::StaticText);
        QCOMPARE(Interface(W("Frame2"))->role(), QAccessible::Grouping);
    }

    void priceListHasAPressActionAndATooltip() {
        auto* list = W<QLabel>("lblPriceList");
        QAccessibleInterface* strip = Interface(list);
        QCOMPARE(strip->role(), QAccessible::StaticText);
        QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Price list"));
        QVERIFY(!list->toolTip().isEmpty());
        QCOMPARE(strip->text(QAccessible::Description), list->toolTip());
        // Out of the tab order, as labels are.
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        QVERIFY(!strip->state().focusable);

        QAccessibleActionInterface* actions = strip->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The click waits for the event loop: the assistive technology has
        // its answer before the handler runs.
        QCOMPARE(list->text(), QString());
        QTRY_COMPARE(list->text(), QString::fromUtf8(till::PRICE_LIST_TEXT.data()));
        QCOMPARE(strip->text(QAccessible::Name), list->text());
        QCOMPARE(FocusName(), QStringLiteral("txtMovieTitle"));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(list->text(), QString());
        QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("Price list"));
    }

    // Whichever way Calculate is pressed, the control that has the focus
    // afterwards describes the amounts, and only that one; Clear For Next
    // Item takes them away again.
    void amountsDescribeTheControlWithTheFocus() {
        const struct {
            const char* way;
            std::function<void()> press;
            const char* holder;
        } ways[] = {
            {"Enter in the title box",
             [this] {
                 ClickThroughWindow(W("txtMovieTitle"));
                 PressKey(*window, Qt::Key_Return);
             },
             "txtMovieTitle"},
            {"a click on Calculate", [this] { ClickThroughWindow(W("cmdCalculate")); }, "cmdClear"},
            {"Enter on Calculate",
             [this] {
                 W("cmdCalculate")->setFocus();
                 PressKey(*window, Qt::Key_Return);
             },
             "cmdClear"},
            {"Alt+A from the format",
             [this] {
                 PressKey(*window, Qt::Key_V, Qt::AltModifier);
                 PressKey(*window, Qt::Key_A, Qt::AltModifier);
             },
             "optVCR"},
        };
        const QString spoken =
            QStringLiteral("Unit Price $1.80. Member Discount $0.00. Total Amount Due $1.80");
        for (const auto& way : ways) {
            TypeTitle(QStringLiteral("Heat"));
            ClickIndicator(W("optVCR"));
            way.press();
            QTRY_VERIFY2(!W("cmdCalculate")->isEnabled(), way.way);
            QVERIFY2(FocusName() == QString::fromLatin1(way.holder), way.way);
            QCOMPARE(Described(), QStringList(QString::fromLatin1(way.holder) + ": " + spoken));

            ClickThroughWindow(W("cmdClear"));
            QVERIFY2(Described().isEmpty(), way.way);
        }
    }

    // The price list is announced as it appears, never kept with the
    // amounts: the control with the focus describes the amounts alone,
    // whether the list is shown or not.
    void priceListIsNotPartOfTheResults() {
        auto* list = W<QLabel>("lblPriceList");
        const QString amounts = QStringLiteral(
            "cmdClear: Unit Price $2.50. Member Discount $0.00. Total Amount Due $2.50");
        ClickThroughWindow(list);
        QCOMPARE(list->text(), QString::fromUtf8(till::PRICE_LIST_TEXT.data()));
        QCOMPARE(Described(), QStringList());
        TypeTitle(QStringLiteral("Alien"));
        ClickIndicator(W("optDVD"));
        ClickThroughWindow(W("cmdCalculate"));
        QCOMPARE(Described(), QStringList(amounts));
        ClickThroughWindow(list);
        QCOMPARE(Described(), QStringList(amounts));
        ClickThroughWindow(list);
        QCOMPARE(Described(), QStringList(amounts));
        ClickThroughWindow(W("cmdClear"));
        QCOMPARE(Described(), QStringList());
    }

    // An announcement leaves no description behind: the choices that the
    // access keys announce where the focus went, and the title box after
    // Clear For Next Item, also where it kept the focus.
    void announcementsLeaveNoDescription() {
        const struct {
            const char* keys;
            bool titled;
            const char* focus;
        } cases[] = {
            {"Alt+D", false, "txtMovieTitle"},
            {"Alt+N", false, "txtMovieTitle"},
            {"Alt+M", false, "txtMovieTitle"},
            {"Alt+M", true, "cmdCalculate"},
            {"Alt+D, Alt+A, Alt+C", true, "txtMovieTitle"},
            {"Alt+C", true, "txtMovieTitle"},
        };
        for (const auto& c : cases) {
            const QString where =
                QStringLiteral("%1, %2").arg(c.keys, c.titled ? "titled" : "empty");
            QVERIFY(Open(till::BuiltInDollarLocale()));
            if (c.titled)
                TypeTitle(QStringLiteral("Alien"));
            for (const QString& keys : QString::fromLatin1(c.keys).split(QStringLiteral(", "))) {
                const QKeyCombination key = QKeySequence::fromString(keys)[0];
                PressKey(*window, key.key(), key.keyboardModifiers());
            }
            QVERIFY2(FocusName() == QString::fromLatin1(c.focus),
                     qPrintable(where + ": " + FocusName()));
            QVERIFY2(Described().isEmpty(), qPrintable(where + ": " + Described().join(" | ")));
        }
    }

    // The amounts reach the control that takes the focus from Calculate before
    // the focus does, so that a screen reader says them once, with it.
    void amountsArriveBeforeTheFocus() {
        TypeTitle(QStringLiteral("Heat"));
        ClickIndicator(W("optVCR"));
        FocusInWatcher watcher([](QWidget* control) { return control->accessibleDescription(); });
        W("cmdClear")->installEventFilter(&watcher);
        ClickThroughWindow(W("cmdCalculate"));
        QCOMPARE(watcher.seen,
                 QStringList("Unit Price $1.80. Member Discount $0.00. Total Amount Due $1.80"));
    }

    // The access key chooses the button before the focus reaches it, and the
    // window's handler still runs: with no title typed it sends the focus
    // back to the title box (where the choice is announced; orca_test.py
    // hears it).
    void accessKeyChoosesTheOptionBeforeFocusingIt() {
        for (const bool titled : {true, false}) {
            Open(till::BuiltInDollarLocale());
            if (titled)
                TypeTitle(QStringLiteral("Alien"));
            auto* dvd = W<QRadioButton>("optDVD");
            FocusInWatcher watcher([](QWidget* control) {
                return static_cast<QRadioButton*>(control)->isChecked() ? "chosen" : "not chosen";
            });
            dvd->installEventFilter(&watcher);
            PressKey(*window, Qt::Key_D, Qt::AltModifier);
            QVERIFY(dvd->isChecked());
            QCOMPARE(watcher.seen, QStringList("chosen"));
            QCOMPARE(FocusName(),
                     titled ? QStringLiteral("optDVD") : QStringLiteral("txtMovieTitle"));
            dvd->removeEventFilter(&watcher);

            PressKey(*window, Qt::Key_V, Qt::AltModifier);
            QVERIFY(W<QRadioButton>("optVCR")->isChecked());
            QVERIFY(!dvd->isChecked());
        }
    }
};

QUENNET_UI_TEST_MAIN(Form1AccessibilityTest)
#include "form1_accessibility_test.moc"
