#pragma once

#include "platform/Exception.h"

#include <QString>
#include <functional>
#include <memory>

// Long work on the user-interface thread tells how far it has come, so that a window can show it,
// keep the program painted and let the user cancel. The work declares a run and, inside it, parts
// of it; the deepest code only says how far its own part stands. The window belongs to the user
// interface, which installs it (RegisterBaseUi); without one, and off the user-interface thread,
// the calls cost next to nothing and nothing is shown.

// The user cancelled the work; the work undoes what it began and reports no failure.
VN_DECLARE_EXCEPTION(EWorkCancelled, Exception);

// The window of one run, made when the run begins and freed when it ends.
class IWorkProgressWindow
{
public:
    virtual ~IWorkProgressWindow() = default;
    // How far the run stands (0 to 1) and what it does now, at every step of the work. The window
    // decides when it shows and how often it handles pending events (each costs the work time),
    // and returns false once the user has asked to cancel.
    virtual bool Update(double fraction, const QString& text) = 0;
    // Work that cannot stop halfway offers no cancel: told once, before the first update.
    virtual void OfferNoCancel() {}
};

using TWorkProgressWindowFactory = std::function<std::unique_ptr<IWorkProgressWindow>(const QString& caption)>;
void SetWorkProgressWindowFactory(TWorkProgressWindowFactory factory);

// Whether the user may cancel a run: work that changes a document in place and cannot be undone
// halfway runs to its end.
enum class TWorkCancel { Offered, NotOffered };

// One run of long work, from start to end. A run begun inside another is part of the outer one.
class TWorkProgress
{
public:
    explicit TWorkProgress(const QString& caption, TWorkCancel cancel = TWorkCancel::Offered);
    ~TWorkProgress();
    TWorkProgress(const TWorkProgress&) = delete;
    TWorkProgress& operator=(const TWorkProgress&) = delete;

private:
    bool m_outer = false;
};

// The next share (0 to 1) of the part it is made in, with the text shown while it runs. When it
// goes, the enclosing part stands at its end.
class TWorkProgressPart
{
public:
    explicit TWorkProgressPart(double share, const QString& text = {});
    ~TWorkProgressPart();
    TWorkProgressPart(const TWorkProgressPart&) = delete;
    TWorkProgressPart& operator=(const TWorkProgressPart&) = delete;

private:
    bool m_active = false;
};

// The innermost part stands at done of total; the window hears of it.
// Raises EWorkCancelled once the user has cancelled the run.
void WorkProgressAt(qint64 done, qint64 total);
