// Modal message boxes in the three styles the till uses, and the seam through
// which the window reaches them: the program passes the real boxes, tests pass
// a function that answers and records each call.
#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QTextDocument;
class QWidget;

namespace quennet {

// The title a box carries when it is given none.
inline const QString kApplicationTitle = QStringLiteral("Quennet");

enum class MessageStyle {
    Information = 64,  // information icon, OK
    Critical = 16,     // critical icon, OK
    YesNo = 4,         // no icon, Yes (default) and No; no other way to close it
};

enum class MessageResult { Ok = 1, Yes = 6, No = 7 };

// Line breaks in `prompt` are CR LF; an empty `title` shows kApplicationTitle.
using MessageSeam =
    std::function<MessageResult(const QString& prompt, MessageStyle style, const QString& title)>;

// The document in which a box whose text is selectable lays that text out,
// where its tab stops are set; null, with a warning, where Qt no longer has it.
QTextDocument* MessageTextDocument(const QMessageBox& box);

// Shows a real modal box over `parent` and waits for the clerk.
MessageResult ShowMessage(QWidget* parent, const QString& prompt, MessageStyle style,
                          const QString& title);

// Shows `box`, a box of ShowMessage's that is open, anew as a new window,
// which comes up in front: on Wayland a program can neither restore nor raise
// a window of its own that the compositor minimised or keeps behind another.
// The clerk's answer is still to come. A box that has not had the focus
// since it was last shown is left as it is, and false returned.
bool ShowBoxAgain(QWidget* box);

// The seam of the real boxes, shown over `parent`.
MessageSeam MessageBoxesOver(QWidget* parent);

}  // namespace quennet
