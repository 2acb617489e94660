/*
 * Lets documents ask questions and report events without knowing whether the host is listening:
 * each fire method calls its handler if one is assigned and otherwise falls back to a fixed
 * result. Notifications simply do nothing, while questions answer null, empty, zero, true or false
 * as suits the case, and the root id alone raises. The settings also fill in separators that were
 * left unset and hand them to the compile data. The view options work the same way, but their
 * questions go through a reference argument that already holds the fallback when the handler sees
 * it.
 */
#include "docgen/WpSettings.h"

#include "platform/FormatSettings.h"

// Each entry is a complete XML element holding a default value, with four empty logo rows numbered
// 0 to 3. The title, footer logo and header logo lists start empty.
TWordProcessorModelManagerSettings::TWordProcessorModelManagerSettings()
    : TextLogoTags{QStringLiteral("<OnFirstPage>1</OnFirstPage>"), QStringLiteral("<OnRestOfPages>0</OnRestOfPages>"),
                   QStringLiteral("<Position>0</Position>"),       QStringLiteral("<Alignment>1</Alignment>"),
                   QStringLiteral("<TabPos>160</TabPos>"),         QStringLiteral("<Rows Nr=\"0\"></Rows>"),
                   QStringLiteral("<Rows Nr=\"1\"></Rows>"),       QStringLiteral("<Rows Nr=\"2\"></Rows>"),
                   QStringLiteral("<Rows Nr=\"3\"></Rows>")}
    , PageNumberTags{QStringLiteral("<UsePageNo>1</UsePageNo>"), QStringLiteral("<FirstPage>1</FirstPage>"),
                     QStringLiteral("<OnFirstPage>0</OnFirstPage>"), QStringLiteral("<Position>0</Position>"),
                     QStringLiteral("<Alignment>1</Alignment>"), QStringLiteral("<TabPos>160</TabPos>"),
                     QStringLiteral("<Format>#(%)</Format>")}
{
}

QChar TWordProcessorModelManagerSettings::GetDecimalSeparator() const
{
    // A null character means that no separator was chosen. The format settings are asked on each
    // call, so the answer follows what they hold at that moment.
    return DecimalSeparator.isNull() ? vn::FormatSettings::Current().DecimalSeparator : DecimalSeparator;
}

QChar TWordProcessorModelManagerSettings::GetThousandSeparator() const
{
    return ThousandSeparator.isNull() ? vn::FormatSettings::Current().ThousandSeparator : ThousandSeparator;
}

QString TWordProcessorModelManagerSettings::GetHeaderField(int row, int column) const
{
    // The vector does not check its index, so the row is tested first; value() covers the column
    // by returning an empty string. With 3 rows, row 3 gives an empty string, and so does column 5
    // of a row with two entries.
    if (row < 0 || row >= GetHeaderFieldCount())
        return QString();
    return HeaderFieldTable[size_t(row)].value(column);
}

void TWordProcessorModelManagerSettings::DoModifiedChanged(TWpModel* model, bool modified) const
{
    if (OnModifiedChanged)
        OnModifiedChanged(model, modified);
}

std::shared_ptr<IWpCompileData> TWordProcessorModelManagerSettings::DoGetCompileData(int kind) const
{
    std::shared_ptr<IWpCompileData> data = OnGetCompileData ? OnGetCompileData(kind) : nullptr;
    // The handler may itself return null. Separators are set before the caller receives the
    // object, so they are in place when it is opened.
    if (data)
        data->SetSeparators(GetThousandSeparator(), GetDecimalSeparator());
    return data;
}

void TWordProcessorModelManagerSettings::DoGetCompileFlags(TWpModel* model, quint8& flags) const
{
    // The flags go in and out through the reference: without a handler the caller's value stands,
    // so it must be set before the call.
    if (OnGetCompileFlags)
        OnGetCompileFlags(model, flags);
}

void TWordProcessorModelManagerSettings::DoModified(TWpModel* model) const
{
    if (OnModified)
        OnModified(model);
}

void TWordProcessorModelManagerSettings::DoPostCompile(TWpModel* model, const QString& text) const
{
    // An empty text is not reported, so a handler can count on having something to work with;
    // DoPreCompile keeps the same rule.
    if (OnPostCompile && !text.isEmpty())
        OnPostCompile(model, text);
}

void TWordProcessorModelManagerSettings::DoPreCompile(TWpModel* model, const QString& text) const
{
    if (OnPreCompile && !text.isEmpty())
        OnPreCompile(model, text);
}

void TWordProcessorModelManagerSettings::DoBeforeCompile(TWpModel* model, void* dataProvider) const
{
    if (OnBeforeCompile)
        OnBeforeCompile(model, dataProvider);
}

std::shared_ptr<IWpExternalSource> TWordProcessorModelManagerSettings::DoGetExternalGroupSource(TWpModel* model,
                                                                                             const QString& address) const
{
    return OnGetExternalGroupSource ? OnGetExternalGroupSource(model, address) : nullptr;
}

std::shared_ptr<IWpExternalSource> TWordProcessorModelManagerSettings::DoGetImportSource(TWpModel* model,
                                                                                      const QString& fileName) const
{
    return OnGetImportSource ? OnGetImportSource(model, fileName) : nullptr;
}

void TWordProcessorModelManagerSettings::DoDocumentCreated(TWpModel* model) const
{
    if (OnDocumentCreated)
        OnDocumentCreated(model);
}

void TWordProcessorModelManagerSettings::DoDocumentDeleted(const QString& storageFile, const QString& documentId) const
{
    if (OnDocumentDeleted)
        OnDocumentDeleted(storageFile, documentId);
}

bool TWordProcessorModelManagerSettings::DoReadOldDocument(TWpModel* model, const QByteArray& stream,
                                                           QByteArray& buffer) const
{
    // Without a handler the result is true but the buffer stays as the caller passed it, so true
    // alone does not mean that it was filled.
    return OnReadOldDocument ? OnReadOldDocument(model, stream, buffer) : true;
}

bool TWordProcessorModelManagerSettings::DoIncludeDocument(TWpModel* model) const
{
    // Documents are included unless a handler refuses.
    return OnIncludeDocument ? OnIncludeDocument(model) : true;
}

qint64 TWordProcessorModelManagerSettings::DoOnGetDuzoRootId(TWpModel* model) const
{
    // A made-up number could pass for a real root id, so a missing handler stops the caller
    // instead of yielding a default.
    if (!OnGetDuzoRootId)
        throw EWpException(QStringLiteral("Error OnGetDuzoRootId is not assigned in "
                                          "TWordProcessorModelManagerSettings.DoOnGetDuzoRootId"));
    return OnGetDuzoRootId(model);
}

QString TWordProcessorModelManagerSettings::DoGetTemplateFolders() const
{
    return OnGetTemplateFolders ? OnGetTemplateFolders() : QString();
}

QString TWordProcessorModelManagerSettings::DoGetDocumentTemplateFile(TWpModel* model, bool& deleteAfter) const
{
    // Without a handler deleteAfter is not written, so the caller must give it a value beforehand.
    return OnGetDocumentTemplateFile ? OnGetDocumentTemplateFile(model, deleteAfter) : QString();
}

bool TWordProcessorModelManagerSettings::DoCanRestoreDocumentFromTemplate(TWpModel* model) const
{
    // Restoring is refused unless a handler allows it, the reverse of DoIncludeDocument.
    return OnCanRestoreDocumentFromTemplate ? OnCanRestoreDocumentFromTemplate(model) : false;
}

QString TWordProcessorModelManagerSettings::DoGetStylePackage() const
{
    return OnGetStylePackage ? OnGetStylePackage() : QString();
}

std::unique_ptr<TWordProcessorViewOptions> TWordProcessorViewOptions::Clone() const
{
    // The clone gets its own copies of the handlers, so reassigning one later leaves the other
    // object alone. ToolbarFrame is copied as a pointer, and both objects refer to the same frame.
    return std::make_unique<TWordProcessorViewOptions>(*this);
}

bool TWordProcessorViewOptions::SameAs(const TWordProcessorViewOptions& other) const
{
    // Options that differ only in handlers, StoreOnClose or MenuRestrictions, for example, still
    // count as the same. The handlers could not be compared anyway, as std::function offers no
    // equality between two functions.
    return Hidden == other.Hidden && ToolbarFrame == other.ToolbarFrame && OwnToolbar == other.OwnToolbar;
}

bool TWordProcessorViewOptions::IsPrintingDisabled() const
{
    // The handler starts from true and has to set false to permit printing; one that leaves the
    // argument alone keeps printing off.
    bool disabled = true;
    if (OnIsPrintingDisabled)
        OnIsPrintingDisabled(disabled);
    return disabled;
}

bool TWordProcessorViewOptions::UseHostPrinting() const
{
    // Here the starting value is false, so host printing needs a handler that sets true.
    bool host = false;
    if (OnUseHostPrinting)
        OnUseHostPrinting(host);
    return host;
}

quintptr TWordProcessorViewOptions::GetPrinterHandle() const
{
    // Zero comes back both when there is no handler and when the handler sets nothing;
    // GetPrinterResolution does the same.
    quintptr handle = 0;
    if (OnGetPrinterHandle)
        OnGetPrinterHandle(handle);
    return handle;
}

int TWordProcessorViewOptions::GetPrinterResolution() const
{
    int resolution = 0;
    if (OnGetPrinterResolution)
        OnGetPrinterResolution(resolution);
    return resolution;
}

void TWordProcessorViewOptions::CaretMoved(int page, int pageCount, int line, int column) const
{
    if (OnCaretMoved)
        OnCaretMoved(page, pageCount, line, column);
}

void TWordProcessorViewOptions::EditorNotify(int code) const
{
    if (OnEditorNotify)
        OnEditorNotify(code);
}

void TWordProcessorViewOptions::PrintStatus(const QString& text) const
{
    if (OnPrintStatus)
        OnPrintStatus(text);
}

void TWordProcessorViewOptions::PageStart(int page) const
{
    // The handler's second argument is passed as 0 here and in PageEnd, so only the page number
    // carries information.
    if (OnPageStart)
        OnPageStart(page, 0);
}

void TWordProcessorViewOptions::PageEnd(int page) const
{
    if (OnPageEnd)
        OnPageEnd(page, 0);
}

void TWordProcessorViewOptions::EditorWindows(void* editorWindow, void* iconBarWindow) const
{
    // NoWindowEvent silences the event even when a handler is assigned.
    if (OnEditorWindows && !NoWindowEvent)
        OnEditorWindows(editorWindow, iconBarWindow);
}

void TWordProcessorViewOptions::Save(TWpModel* model) const
{
    if (OnSave)
        OnSave(model);
}
