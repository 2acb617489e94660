#pragma once

#include "platform/Messages.h"

#include <QString>
#include <cstdint>
#include <memory>

class QLineEdit;
class TZolReportExprEval;

// Report expressions move through the clipboard whole, with their bindings, under their own
// format; an edit box that shows one cuts, copies and pastes the expression rather than its text.

// The clipboard format of a report expression.
inline const QString kExprClipboardFormat = QStringLiteral("ZOL TZolReportExprEval");

// Puts a copy of the expression with its bindings on the clipboard, under the format alone.
void CopyExprToClipboard(const TZolReportExprEval& expression);
// Replaces the expression by the one on the clipboard; false when the clipboard holds none. A
// damaged block raises vn::EReadError (or the error of its address list) and leaves the expression
// as it was.
bool PasteExprFromClipboard(TZolReportExprEval& expression);

// A clipboard command (kWmCut, kWmCopy, kWmPaste) of an edit box that shows the expression held in the slot (which may be
// empty); true when it was handled, so the box must not do it itself.
// - Cut and copy with an expression put it on the clipboard; cut also clears it and the box.
//   Without an expression they are not handled.
// - Paste with an expression on the clipboard puts it into the slot (creating one when the slot is
//   empty) and shows its text. When the clipboard holds none, the slot is emptied and the box
//   pastes the plain text itself. A damaged block keeps the expression held and pastes nothing.
// Other messages are not handled.
bool HandleExprEditClipboard(std::unique_ptr<TZolReportExprEval>& expression, QLineEdit* edit,
                             std::uint32_t message);

// Routes the cut, copy and paste of the box, from its shortcuts and from its context menu, through
// HandleExprEditClipboard with the slot first; what that leaves, the box does itself. The slot
// must live as long as the box takes input.
void HookExprEditClipboard(QLineEdit* edit, std::unique_ptr<TZolReportExprEval>& expression);
