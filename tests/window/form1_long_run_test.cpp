// A whole day's trade in one process: 30,000 one-item orders through the
// window's own controls, then the Summary figures, and the memory the program
// holds, which must not keep growing once the run is under way.
#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <optional>

#include "tests/ui_test_support.h"
#include "tests/window/shown_texts.h"
#include "till/currency_text.h"

using namespace quennet_test;

#if defined(__SANITIZE_ADDRESS__)
#define QUENNET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENNET_ASAN 1
#endif
#endif

namespace {

#ifdef QUENNET_ASAN
// Under AddressSanitizer resident memory also holds the sanitizer's own record
// of where each block was allocated, which is never freed. Its fast unwinder,
// walking through libraries built without frame pointers, takes stale stack
// words for frames, so that record gains entries with nearly every order (500
// KiB and more over this run, with no block leaked and none more held). There
// the measure is what the program holds: its live heap blocks, which freed
// blocks waiting in the sanitizer's quarantine are not.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

constexpr const char* kMemoryMeasure = "live heap";

std::optional<qint64> MemoryKiB() {
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes() / 1024);
}
#else
constexpr const char* kMemoryMeasure = "resident memory";

// VmRSS from /proc/self/status, in KiB.
std::optional<qint64> MemoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return std::nullopt;
}
#endif

}  // namespace

class Form1LongRunTest : public WindowTest {
    Q_OBJECT

private:
    QString PressSummary() {
        seam.calls.clear();
        W<QAbstractButton>("cmdSummary")->click();
        const QString text = seam.calls.size() == 1
                                 ? seam.calls.front().prompt
                                 : QStringLiteral("(%1 boxes)").arg(seam.calls.size());
        seam.calls.clear();
        return text;
    }

private slots:

    // Order i is kind i % 4 (DVD new release, DVD regular, VCR new release,
    // VCR regular) for a member when (i / 4) is odd, so every eight orders
    // hold each kind once for a member (2.70 + 2.25 + 1.80 + 1.62 = 8.37) and
    // once for a non-member (3.00 + 2.50 + 2.00 + 1.80 = 9.30): 17.67 and four
    // members per eight customers.
    void thirtyThousandOrders() {
        auto* title = W<QLineEdit>("txtMovieTitle");
        QAbstractButton* const dvd = W<QAbstractButton>("optDVD");
        QAbstractButton* const vcr = W<QAbstractButton>("optVCR");
        QAbstractButton* const newRelease = W<QAbstractButton>("chkNewRelease");
        QAbstractButton* const member = W<QAbstractButton>("chkMember");
        QAbstractButton* const calculate = W<QAbstractButton>("cmdCalculate");
        QAbstractButton* const orderComplete = W<QAbstractButton>("cmdOrderComplete");

        std::optional<qint64> memoryAfterFirstThousand;
        for (int i = 0; i < 30000; ++i) {
            // One key of title is enough: only its emptiness counts.
            QTest::keyClick(title, Qt::Key_A);
            (i % 4 < 2 ? dvd : vcr)->click();
            if (i % 2 == 0)
                newRelease->click();
            if ((i / 4) % 2 == 1)
                member->click();
            calculate->click();
            orderComplete->click();
            // The one box of each order is its confirmation; the record is
            // dropped so that the seam itself does not grow.
            if (seam.calls.size() != 1 || seam.calls.front().prompt != kConfirmPrompt) {
                QFAIL(qPrintable(
                    QStringLiteral("order %1: %2 boxes, the first \"%3\"")
                        .arg(i + 1)
                        .arg(seam.calls.size())
                        .arg(seam.calls.empty() ? QString() : seam.calls.front().prompt)));
            }
            seam.calls.clear();
            // Lets the window repaint and the watchdog look, as a clerk's
            // pauses would.
            if (i % 500 == 499)
                QCoreApplication::processEvents();
            if (i == 999) {
                QCOMPARE(PressSummary(), SummaryText({"0", "0", "0", "0", "0", "$0.00", "500",
                                                      "1000", "$2,208.75"}));
                memoryAfterFirstThousand = MemoryKiB();
                QVERIFY(memoryAfterFirstThousand);
            }
        }

        QCOMPARE(PressSummary(),
                 SummaryText({"0", "0", "0", "0", "0", "$0.00", "15000", "30000", "$66,262.50"}));
        const std::optional<qint64> memoryAtEnd = MemoryKiB();
        QVERIFY(memoryAtEnd);
        qInfo("%s: %lld KiB after 1,000 orders, %lld KiB after 30,000", kMemoryMeasure,
              *memoryAfterFirstThousand, *memoryAtEnd);
        QVERIFY2(
            *memoryAtEnd - *memoryAfterFirstThousand <= 1024,
            qPrintable(
                QStringLiteral("grew by %1 KiB").arg(*memoryAtEnd - *memoryAfterFirstThousand)));
    }
};

QUENNET_UI_TEST_MAIN(Form1LongRunTest)
#include "form1_long_run_test.moc"
