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
    // Every size that the resource holds (those of title bars and task bars),
    // so that each picks the nearest instead of scaling one.
    QIcon icon;
    const QDir icons(QStringLiteral(":/quennet/icons"));
    for (const QString& name : icons.entryList(QDir::Files))
        icon.addFile(icons.filePath(name));
    QApplication::setWindowIcon(icon);
}

}  // namespace quennet
