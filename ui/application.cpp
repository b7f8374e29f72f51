#include "ui/application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace quennet {

QString ApplicationId() {
    return QStringLiteral(QUENNET_APPLICATION_ID);
}

void SetUpApplication() {
    QGuiApplication::setDesktopFileName(ApplicationId());
    // Every size that draw_icon.py drew, so that a title bar or task bar
    // picks the nearest instead of scaling one.
    QIcon icon;
    const QDir icons(QStringLiteral(":/quennet/icons"));
    for (const QString& name : icons.entryList(QDir::Files))
        icon.addFile(icons.filePath(name));
    QApplication::setWindowIcon(icon);
}

}  // namespace quennet
