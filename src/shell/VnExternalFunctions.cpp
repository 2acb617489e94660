/*
 * Gives formulas a set of functions that open PDF files and web pages, let the user pick a date
 * and move the current field of a form view. A function reads its arguments from the call object
 * and writes its result back to the same object. The date picker and the field change look up the
 * caller's view through CallerView: the picker needs it as parent of its modal dialog, while the
 * field change is queued and can do without it. Registering and unregistering walk one shared
 * table, so both cover the same names.
 */
#include "shell/VnExternalFunctions.h"

#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoStackObjects.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/TextConvert.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"
#include "reports/PdfReader.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

using namespace vn::duzo;

namespace {

// The open form view of the form instance that made the call; nullptr when it is not shown.
TDuzoView* CallerView(const TDuzoExternalParamAndResult& call)
{
    const QString formId = call.CallerFormId();
    const TBinPathObj& path = call.CallerPath();
    // The search goes through all widgets and not just the windows, because a form view may be
    // nested inside another widget. Root, instance and form id must all agree, as the same form
    // can be open for several instances; the first match is returned.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<TDuzoView*>(widget);
        TDuzoModel* model = view ? view->Model() : nullptr;
        if (model && model->RootId() == path.Root && model->Instance() == path.Inst
            && model->FormId().compare(formId, Qt::CaseInsensitive) == 0)
            return view;
    }
    return nullptr;
}

void IsPdfReaderInstalled(const QString&, TDuzoExternalParamAndResult& call)
{
    call.SetResultBoolean(IsPdfReaderAvailable());
}

void IsAdobeReaderUsedPdfReader(const QString&, TDuzoExternalParamAndResult& call)
{
    call.SetResultBoolean(IsAdobeReaderDefault());
}

void OpenPdfFileFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    // A call with other parameters opens nothing but still returns true below, so the result does
    // not tell whether a file was shown.
    if (call.ValidParameters({vtString})) {
        // "guide.pdf" equals its own file name and is looked up in the program folder;
        // "docs/guide.pdf" does not and is passed on as it stands.
        QString fileName = call.GetParam(0).GetAsString();
        // A bare name is a document of the program folder.
        if (!fileName.isEmpty() && QFileInfo(fileName).fileName() == fileName)
            fileName = QDir(vn::ProgramDir()).filePath(fileName);
        ShowPdfFile(fileName);
    }
    call.SetResultBoolean(true);
}

void StartHtmlBrowser(const QString&, TDuzoExternalParamAndResult& call)
{
    // As with the PDF function, the result is true whether or not an address was opened.
    if (call.ValidParameters({vtString}))
        OpenWebAddress(call.GetParam(0).GetAsString());
    call.SetResultBoolean(true);
}

// The date picker of a form: the default date marked, and the date the user chose.
bool PickDate(QWidget* parent, QDate& date)
{
    // The dialog lives on the stack and owns the calendar and buttons, which go with it when the
    // function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DatePanelDialog"));
    dialog.setWindowTitle(QStringLiteral("Velg dato"));
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking a date or pressing Enter on it accepts the dialog, just as the OK button
    // does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    // On cancel the caller's date is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = calendar->selectedDate();
    return true;
}

void DateFromDatepanel(const QString&, TDuzoExternalParamAndResult& call)
{
    if (!call.ValidParameters({vtString, vtString})) {
        call.SetResultNothing();
        return;
    }
    // A panel number that is no number fails the call, as the session reports it.
    StrToInt(call.GetParam(0).GetAsString());
    const QString text = call.GetParam(1).GetAsString();
    const QString format = vn::FormatSettings::Current().ShortDateFormat;
    // The text is read by the current short date format. With "dd.MM.yyyy", "31.12.2024" marks
    // that day, while "2024-12-31" or an empty text does not parse and today is marked instead.
    QDate date = QDate::fromString(text, format);
    if (!date.isValid())
        date = QDate::currentDate();
    // The view is looked up only after the arguments are read; without one there is no parent for
    // the dialog and the call returns nothing.
    TDuzoView* view = CallerView(call);
    if (!view) {
        call.SetResultNothing();
        return;
    }
    // On cancel the given text goes back unchanged, also when it was no valid date, so today's
    // date never replaces it unasked.
    call.SetResultString(PickDate(view, date) ? date.toString(format) : text);
}

void ChangeCurrFld(const QString&, TDuzoExternalParamAndResult& call)
{
    // The two-number form is tried first. With a single number the second value becomes 0; other
    // parameters give false and queue nothing.
    const bool withHigh = call.ValidParameters({vtInteger, vtInteger});
    if (!withHigh && !call.ValidParameters({vtInteger})) {
        call.SetResultBoolean(false);
        return;
    }
    const int field = call.GetParam(0).GetAsInteger();
    const int high = withHigh ? call.GetParam(1).GetAsInteger() : 0;
    const TDuzoView* view = CallerView(call);
    // Page 1 is used when the caller's view is not shown or reports no page above 0.
    const int page = view && view->PageNo() > 0 ? view->PageNo() : 1;
    const TBinPathObj& path = call.CallerPath();
    // The change is queued and not carried out here, so the result true means that it was
    // accepted, not that the field has changed.
    GetDuzoInterface().PushDeferred(
        std::make_unique<TDuzoChangeCurrFieldObject>(path.Root, call.CallerFormId(), path.Inst, page, field, high));
    call.SetResultBoolean(true);
}

struct TShellFunction
{
    const char* Name;
    TExternalFunctionEvent::THandler Handler;
};

const std::vector<TShellFunction>& ShellFunctions()
{
    // The table is built on the first call and then kept. Its names are what formulas must write,
    // so renaming an entry breaks the formulas that use it.
    static const std::vector<TShellFunction> functions{
        {"IsPdfReaderInstalled", IsPdfReaderInstalled},
        {"OpenPdfFile", OpenPdfFileFunction},
        {"StartHtmlBrowser", StartHtmlBrowser},
        {"DateFromDatepanel", DateFromDatepanel},
        {"ChangeCurrFld", ChangeCurrFld},
        {"IsAdobeReaderUsedPdfReader", IsAdobeReaderUsedPdfReader},
    };
    return functions;
}

} // namespace

void RegisterShellExternalFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    for (const TShellFunction& function : ShellFunctions())
        manager.RegisterHandler(QLatin1String(function.Name), function.Handler);
}

void UnregisterShellExternalFunctions()
{
    TDuzoExternalFunctionManager& manager = GetDuzoExternalFunctionManager();
    for (const TShellFunction& function : ShellFunctions())
        manager.Unregister(QLatin1String(function.Name));
}
