#pragma once

#include <QString>
#include <functional>

class QObject;

// What a field or cell that takes a figure takes, for the message that refuses what it cannot read.
enum class TTypedFigure {
    WholeKroner, // an amount rounded to whole kroner
    Amount,      // an amount that keeps its decimals
    Rate,        // a rate above 0
    Share,       // a share from 0 to 100 %
};

// The words for what a field takes ("hele kroner ...", "en kurs over 0 ..."), as the message says them.
QString TypedFigureText(TTypedFigure kind);

// Message 10861 at once: "typed" cannot stand in the field named, what the field takes, and that the
// earlier value stays. Only where no editor of a view is committing: a modal box shown from inside
// a commit lets the view close and delete the editor under the commit.
void ShowRefusedFigure(const QString& typed, const QString& field, TTypedFigure kind);

// The same message after the event that refused the text is done (an item view's editor committed
// and closed); dropped when context is gone by then. Then runs after, when given.
void PostRefusedFigure(QObject* context, const QString& typed, const QString& field, TTypedFigure kind,
                       std::function<void()> after = {});
