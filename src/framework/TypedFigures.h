#pragma once

#include <QString>
#include <functional>

class QObject;
struct TValuePath;

// What a field or cell that takes a figure takes, for the message that refuses what it cannot read.
enum class TTypedFigure {
    WholeKroner, // an amount rounded to whole kroner
    Amount,      // an amount that keeps its decimals
    Rate,        // a rate above 0
    Share,       // a share from 0 to 100 %
};

// The words for what a field takes ("hele kroner ...", "en kurs over 0 ..."), as the message says them.
QString TypedFigureText(TTypedFigure kind);

// What an emptied figure (every character deleted, or typed or pasted over with nothing) means:
// an amount stands for 0, as a blank amount reads everywhere; a rate or a share emptied is no
// figure, and is refused with the value kept. Typed and pasted alike, in fields, cells and pages.
bool EmptiedFigureIsZero(TTypedFigure kind);

// Message 10861 at once: "typed" cannot stand in the field named, what the field takes, and that the
// earlier value stays; message 10872 where "typed" is empty (a rate or a share emptied). Only where
// no editor of a view is committing: a modal box shown from inside a commit lets the view close and
// delete the editor under the commit.
void ShowRefusedFigure(const QString& typed, const QString& field, TTypedFigure kind);

// The same message after the event that refused the text is done (an item view's editor committed
// and closed); dropped when context is gone by then. Then runs after, when given.
void PostRefusedFigure(QObject* context, const QString& typed, const QString& field, TTypedFigure kind,
                       std::function<void()> after = {});

// Message 10873 after the event that cut it is done: "typed" is longer than the field named takes
// (maxLength characters), so it was not taken; the earlier value stays. Dropped when context is gone.
void PostTooLongFigure(QObject* context, const QString& typed, const QString& field, int maxLength);

// Whether a rate typed for a currency is so far from the table's rate for it that it is likely a
// slip (a point or a group too many): more than ten times or less than a tenth of tableRate, or,
// where the table has no rate (tableRate 0 or less), above 1 000 kroner a unit. Both per unit.
bool IsUnusualRate(double rate, double tableRate);

// Asks, as a numbered question naming the typed text and what it makes of one unit of the
// currency, whether an unusual rate is meant; true when the rate is usual or the user answers Yes.
// rate and tableRate per unit. Only where no editor of a view is committing (see ShowRefusedFigure).
bool ConfirmRate(const QString& typed, double rate, double tableRate, const QString& currency, const QString& field);

// For a rate field of a form: the currency the form's company keeps and the currency table's rate
// for one unit of it, against which a typed rate is judged; false where the field's form names
// none. The group, which knows the forms, answers it (SetFieldRateReference at start-up).
using TFieldRateReference = std::function<bool(const TValuePath& field, double& tableRate, QString& currency)>;
void SetFieldRateReference(TFieldRateReference reference);
bool FieldRateReference(const TValuePath& field, double& tableRate, QString& currency);
