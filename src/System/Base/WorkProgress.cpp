/*
 * Maps nested progress onto one fraction from 0 to 1 and passes it to a window. The outermost
 * TWorkProgress owns the run; each TWorkProgressPart pushes a slice of the slice around it, and
 * WorkProgressAt moves the position in the innermost one. Both report through UpdateWindow, which
 * turns a cancel into an exception. Parts must end in reverse order of creation, inside the run,
 * since they share one stack.
 */
#include "System/Base/WorkProgress.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {

TWorkProgressWindowFactory& WindowFactory()
{
    static TWorkProgressWindowFactory factory;
    return factory;
}

struct TPartState
{
    // All three are fractions of the whole run, not of the enclosing part, so At can go to the
    // window unconverted.
    double From = 0;
    double To = 1;
    double At = 0;
    QString Text;
};

// The run on the user-interface thread: its window and its parts, innermost last.
struct TRunState
{
    std::unique_ptr<IWorkProgressWindow> Window;
    std::vector<TPartState> Parts;
    bool Cancelled = false;
    bool CancelOffered = true;
};

TRunState*& CurrentRun()
{
    static TRunState* run = nullptr;
    return run;
}

bool OnUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

TRunState* ActiveRun()
{
    return OnUserInterfaceThread() ? CurrentRun() : nullptr;
}

QString InnermostText(const TRunState& run)
{
    for (auto part = run.Parts.rbegin(); part != run.Parts.rend(); ++part) {
        if (!part->Text.isEmpty())
            return part->Text;
    }
    return QString();
}

// Tells the window where the run stands; the window decides what that costs.
void UpdateWindow(TRunState& run)
{
    // Once cancelled, every later report throws again, so work that swallows the first exception
    // still cannot carry on.
    if (run.Cancelled)
        throw EWorkCancelled(QStringLiteral("The work was cancelled."));
    if (!run.Window)
        return;
    const double fraction = std::clamp(run.Parts.back().At, 0.0, 1.0);
    if (!run.Window->Update(fraction, InnermostText(run)) && run.CancelOffered) {
        run.Cancelled = true;
        throw EWorkCancelled(QStringLiteral("The work was cancelled."));
    }
}

} // namespace

void SetWorkProgressWindowFactory(TWorkProgressWindowFactory factory)
{
    WindowFactory() = std::move(factory);
}

TWorkProgress::TWorkProgress(const QString& caption, TWorkCancel cancel)
{
    if (!OnUserInterfaceThread() || CurrentRun())
        return;
    auto* run = new TRunState;
    run->Parts.push_back(TPartState{});
    run->CancelOffered = cancel == TWorkCancel::Offered;
    if (WindowFactory())
        run->Window = WindowFactory()(caption);
    if (run->Window && !run->CancelOffered)
        run->Window->OfferNoCancel();
    CurrentRun() = run;
    m_outer = true;
}

TWorkProgress::~TWorkProgress()
{
    if (!m_outer)
        return;
    // The pointer is nulled before the run is freed, so a report made while the window closes
    // finds no run.
    delete std::exchange(CurrentRun(), nullptr);
}

TWorkProgressPart::TWorkProgressPart(double share, const QString& text)
{
    TRunState* run = ActiveRun();
    if (!run)
        return;
    const TPartState& outer = run->Parts.back();
    TPartState part;
    part.From = outer.At;
    // With outer at 0.4 in 0.2 to 0.6, a share of 0.25 ends at 0.5; 0.75 would reach 0.7 and is
    // cut to 0.6.
    part.To = std::min(outer.To, outer.At + std::clamp(share, 0.0, 1.0) * (outer.To - outer.From));
    part.At = part.From;
    part.Text = text;
    run->Parts.push_back(part);
    // A new text is worth showing at once when the window is due anyway.
    try {
        UpdateWindow(*run);
    } catch (...) {
        // A throwing constructor gets no destructor call, so the part is popped here.
        run->Parts.pop_back();
        throw;
    }
    m_active = true;
}

TWorkProgressPart::~TWorkProgressPart()
{
    if (!m_active)
        return;
    TRunState* run = CurrentRun();
    if (!run || run->Parts.size() < 2)
        return;
    const double end = run->Parts.back().To;
    run->Parts.pop_back();
    run->Parts.back().At = std::max(run->Parts.back().At, end);
}

void WorkProgressAt(qint64 done, qint64 total)
{
    TRunState* run = ActiveRun();
    if (!run)
        return;
    TPartState& part = run->Parts.back();
    // Without a positive total the position stays, but the window is still told.
    if (total > 0)
        part.At = part.From + (part.To - part.From) * std::clamp(double(done) / double(total), 0.0, 1.0);
    UpdateWindow(*run);
}
