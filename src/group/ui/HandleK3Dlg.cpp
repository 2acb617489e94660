/*
 * Serves the group library's K3 requests by passing each one on with two replaceable functions,
 * Input for asking a date and Today for the current day. The date rules themselves sit in the
 * library's functions; this class adds the input box, the wait cursor and the null check on the
 * acquisition module.
 */
#include "group/ui/HandleK3Dlg.h"

#include "System/Base/ui/ScreenCursor.h"
#include "group/AcquisitionModule.h"
#include "group/GroupRoot.h"

#include <QInputDialog>

TVnGroupK3Handler::TVnGroupK3Handler()
    : Input([](const QString& caption, const QString& prompt, const QString& defaultText) {
          // A cancelled box returns an empty string, and with no ok flag requested the callers
          // cannot tell that from an empty entry.
          return QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, defaultText);
      }),
      Today([] { return QDate::currentDate(); })
{
}

QString TVnGroupK3Handler::AskAcquisitionDate(const QString& caption, const QString& defaultDate)
{
    return AskAcquisitionDateWith(Input, caption, defaultDate, Today());
}

bool TVnGroupK3Handler::RequireAcquisitionDate(const QString& caption, QString& date)
{
    return RequireAcquisitionDateWith(Input, caption, date, Today());
}

bool TVnGroupK3Handler::CheckK3Dates(TCompanyList& list, TJuridicalPerson* edited, bool interactive)
{
    return CheckK3DatesWith(list, edited, interactive, Input, Today());
}

bool TVnGroupK3Handler::CheckGroupK3Dates(TCompanyList& list, bool interactive)
{
    return CheckK3DatesWith(list, nullptr, interactive, Input, Today());
}

bool TVnGroupK3Handler::SwitchGroupToK3(TCompanyList& list, const QString&)
{
    // Each push needs exactly one pop, so the cursor is restored on the exception path too before
    // the error travels on.
    PushScreenCursor(Qt::WaitCursor);
    bool switched = false;
    try {
        switched = SwitchGroupToK3With(list, Input, Today());
    } catch (...) {
        PopScreenCursor();
        throw;
    }
    PopScreenCursor();
    return switched;
}

bool TVnGroupK3Handler::CheckWizardK3Dates(const std::vector<TK3DateEntry>& entries, bool showMessage)
{
    return CheckWizardK3DatesAt(entries, showMessage, Today());
}

void TVnGroupK3Handler::ApplyK3ToCompany(IGroupRoot& root, TJuridicalPerson& company)
{
    if (TAcquisitionModule* module = root.AcquisitionModule()) {
        PushScreenCursor(Qt::WaitCursor);
        try {
            module->ApplyK3ToCompany(&company);
        } catch (...) {
            PopScreenCursor();
            throw;
        }
        PopScreenCursor();
    }
}

void TVnGroupK3Handler::SynchronizeAcquisition(IGroupRoot& root)
{
    if (TAcquisitionModule* module = root.AcquisitionModule())
        module->Synchronize();
}

TVnGroupK3Handler& VnGroupK3Handler()
{
    // Built on the first call and kept until the program ends, so the pointer handed over at
    // registration stays valid.
    static TVnGroupK3Handler handler;
    return handler;
}
