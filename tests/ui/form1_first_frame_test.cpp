// The window as the clerk first sees it, pixel for pixel: a fresh window,
// shown and active, rendered offscreen and compared with the committed
// picture first_frame.png. Work on start-up speed must leave this picture
// alone. On a difference the render is saved under QUENNET_ARTIFACT_DIR;
// after a change to the window that is meant, that render becomes the new
// picture.
#include <QDir>
#include <QImage>

#include "tests/ui/ui_test_support.h"
#include "till/currency_text.h"

using namespace quennet_test;

class Form1FirstFrameTest : public QObject {
    Q_OBJECT

private slots:
    void firstFrameIsUnchanged() {
        // A steady caret: the picture must not depend on when it is taken.
        QApplication::setCursorFlashTime(0);
        RecordingSeam seam;
        ModalWatchdog watchdog;
        auto window = OpenWindow(seam, till::BuiltInDollarLocale());
        QVERIFY(window);
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(watchdog.unexpected.isEmpty());

        const QString referenceFile = qEnvironmentVariable("QUENNET_FIRST_FRAME");
        const QImage reference = QImage(referenceFile).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!reference.isNull(), qPrintable("cannot read " + referenceFile));

        int differing = 0;
        if (shot.size() == reference.size()) {
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    differing += shot.pixel(x, y) != reference.pixel(x, y);
            }
        }
        if (shot.size() != reference.size() || differing > 0) {
            const QString artifacts =
                qEnvironmentVariable("QUENNET_ARTIFACT_DIR", QDir::tempPath());
            QDir().mkpath(artifacts);
            const QString file = artifacts + QStringLiteral("/first_frame.png");
            shot.save(file);
            QFAIL(qPrintable(QStringLiteral("%1 of %2 pixels differ (render %3x%4, picture "
                                            "%5x%6); the render is in %7")
                                 .arg(differing)
                                 .arg(reference.width() * reference.height())
                                 .arg(shot.width())
                                 .arg(shot.height())
                                 .arg(reference.width())
                                 .arg(reference.height())
                                 .arg(file)));
        }
    }
};

QUENNET_UI_TEST_MAIN(Form1FirstFrameTest)
#include "form1_first_frame_test.moc"
