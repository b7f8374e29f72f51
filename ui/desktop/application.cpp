#include "ui/desktop/application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <iterator>

#include "ui/desktop/accessibility.h"
#include "ui/widgets/fonts.h"

namespace quennet {
namespace {

// The controls' default font becomes the application's, so that no control of
// the window lays itself out in another font before it takes the window's
// (QLineEdit does): each further font costs a fontconfig match and a font
// engine at start-up. The windows that stand on their own keep the font they
// had.
void UseControlFontByDefault() {
    // Qt internal (checked on Qt 6.4, 6.8): QTipLabel, the class of Qt's
    // tooltips.
    const char* const ownFont[] = {"QMessageBox", "QTipLabel", "QMenu"};
    QFont kept[std::size(ownFont)];
    for (std::size_t i = 0; i < std::size(ownFont); ++i)
        kept[i] = QApplication::font(ownFont[i]);
    // QGuiApplication's, not QApplication's, which would also drop the fonts
    // that the platform theme gives particular kinds of control. Qt internal
    // (checked on Qt 6.4, 6.8): QApplication::setFont without a class name
    // clears its table of fonts by class, QGuiApplication::setFont leaves it
    // alone, and a class missing from it follows the application's font.
    QGuiApplication::setFont(DefaultControlFont());
    for (std::size_t i = 0; i < std::size(ownFont); ++i)
        QApplication::setFont(kept[i], ownFont[i]);
}

}  // namespace

QString ApplicationId() {
    return QStringLiteral(QUENNET_APPLICATION_ID);
}

void SetUpApplication() {
    QGuiApplication::setDesktopFileName(ApplicationId());
    // Every size that the resource holds (those of title bars and task bars),
    // so that each picks the nearest instead of scaling one.
    QIcon icon;
    const QDir icons(QStringLiteral(":/quennet/icons"));
    for (const QString& name : icons.entryList(QDir::Files))
        icon.addFile(icons.filePath(name));
    QApplication::setWindowIcon(icon);
    UseControlFontByDefault();
    InstallAccessibleInterfaces();
}

}  // namespace quennet
