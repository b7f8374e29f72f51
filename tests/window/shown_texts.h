// The texts the till shows the clerk, as the window tests expect them,
// written once: the Yes/No prompt of Order Complete and the entry errors,
// with the box's CR LF line breaks.
#pragma once

#include <QString>

namespace quennet_test {

inline const QString kConfirmPrompt = QStringLiteral("Yes For Next Customer.\r\nNo to cancel");
inline const QString kNoTitle = QStringLiteral("There is no Movie Title. ");
inline const QString kNoFormat = QStringLiteral("Please select a Movie Format. ");
inline const QString kBothEntryErrors = "1. " + kNoTitle + "\r\n2. " + kNoFormat;

}  // namespace quennet_test
