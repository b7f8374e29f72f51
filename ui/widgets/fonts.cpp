#include "ui/widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quennet {
namespace {

constexpr int kMsSansSerifStretch = 92;

QFont FontOf(const QString& family, qreal pointSize, bool bold) {
    QFont font;
    font.setFamily(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont ArialFont(qreal pointSize, bool bold) {
    // Picked from the installed families, not left to Qt's fallback: a family
    // that is not installed costs fontconfig a sort of every font. The family
    // list, not hasFamily(), which first asks fontconfig to substitute the
    // name for nothing here: Arial is an alias only of other families.
    static const QString family =
        QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive)
            ? QStringLiteral("Arial")
            : QStringLiteral("Liberation Sans");
    QFont font = FontOf(family, pointSize, bold);
    // Set, not inherited: the window's default font is the narrowed one.
    font.setStretch(QFont::Unstretched);
    return font;
}

QFont MsSansSerifFont(qreal pointSize, bool bold) {
    QFont font = FontOf(QStringLiteral("Liberation Sans"), pointSize, bold);
    font.setStretch(kMsSansSerifStretch);
    return font;
}

QFont DefaultControlFont() {
    return MsSansSerifFont(8.25, false);
}

}  // namespace quennet
