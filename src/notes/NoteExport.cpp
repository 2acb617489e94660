/*
 * Exports the notes as a zip file that holds a zipped copy of the note model and, for models not
 * marked as the new version, an RTF and an XML file for each sum note in use. ExportNotes gathers
 * everything in a temporary folder and packs it as its last step, so a failure on the way leaves
 * no half-filled target. The RTF pages come from a report that hands the note a set of print
 * callbacks and lets the note drive the printing. Balance sheet notes are told apart by their row
 * GUIDs, which decides the year headings.
 */
#include "notes/NoteExport.h"

#include "System/Base/TempFiles.h"
#include "System/Base/storage/ZipFile.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/RowManager.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "notes/VnNoteManager.h"
#include "reports/ExportRtf.h"
#include "System/Data/DataProvider.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {
constexpr int kYearbookRowPoints = 12;

// Answers -1 when there is no income layout, which callers must keep apart from the real scales.
int YearbookIncomeValueScale(TVnRoot& root)
{
    const TRowManager* income = root.ResultLayout();
    return income ? income->ValueScale() : -1;
}

// A folder of its own under the program's temporary folder, removed with the object.
class TYearbookTempFolder
{
public:
    TYearbookTempFolder() : m_path(CreateTempFileName(false, QStringLiteral("VNN"))) { QDir().mkpath(m_path); }
    ~TYearbookTempFolder() { QDir(m_path).removeRecursively(); }
    // Copying is barred because two objects with the same path would both remove the folder, the
    // first while the other still uses it.
    TYearbookTempFolder(const TYearbookTempFolder&) = delete;
    TYearbookTempFolder& operator=(const TYearbookTempFolder&) = delete;
    QString File(const QString& name) const { return QDir(m_path).filePath(name); }
    const QString& Path() const { return m_path; }
    // Only files directly in the folder are listed, in name order; subfolders would not reach the
    // zip.
    QStringList Files() const { return QDir(m_path).entryList(QDir::Files, QDir::Name); }

private:
    QString m_path;
};

void YearbookWriteFile(const QString& fileName, const QByteArray& bytes)
{
    // QSaveFile replaces the target only on commit, so after a failed or short write an existing
    // file keeps its old content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

void YearbookZipFolder(const TYearbookTempFolder& folder, const QString& target, const QString& password)
{
    // An earlier file of that name is removed first, so the archive is not built on top of old
    // entries.
    QFile::remove(target);
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(target, false);
    zip->SetPassword(password);
    zip->AddFilesRelative(folder.Files(), folder.Path());
    zip->Close();
}

// One shared row is enough. The list must be sorted, since the binary search would otherwise miss
// GUIDs; ExportNotes sorts it once for all notes.
bool YearbookOnBalanceSheet(const TSumNote& sumNote, const QStringList& balanceGuids)
{
    for (const QString& guid : sumNote.RowGuids()) {
        if (std::binary_search(balanceGuids.begin(), balanceGuids.end(), guid))
            return true;
    }
    return false;
}
} // namespace

// ---- TExportReport ----

TExportReport::TExportReport(TDataProviderRef dataProvider, TVnRoot& root, bool balance, const TNote& note)
    : TZolReport(std::move(dataProvider), QStringLiteral("Not")), m_note(note)
{
    // The note is kept by reference and must outlive the report.
    const TYearbookPeriods periods = YearbookPeriodsOf(root.FindCompanyList());
    if (balance)
        m_callbacks.YearText1 = YearbookDateText(periods.End);
    else
        YearbookPeriodTexts(periods.Start, periods.End, m_callbacks.YearText1, m_callbacks.YearText2);
    m_callbacks.ShowPreviousYear = periods.HasPrevious();
    if (m_callbacks.ShowPreviousYear) {
        if (balance)
            m_callbacks.PrevYearText1 = YearbookDateText(periods.LastEnd);
        else
            YearbookPeriodTexts(periods.LastStart, periods.LastEnd, m_callbacks.PrevYearText1,
                                m_callbacks.PrevYearText2);
    }
    const int scale = YearbookIncomeValueScale(root);
    // The range test comes before the cast, because -1 as quint8 would be 255 and pass for a
    // scale. Outside 0 to 2 the callbacks keep their initial scale.
    if (scale >= 0 && scale <= 2)
        m_callbacks.ValueScale = quint8(scale);
    // The callbacks hold this report's pointer, so a copy of them may be used only while the
    // report lives. A size of zero or less means a row of the standard height.
    m_callbacks.NewRow = [this](int size) {
        if (size > 0)
            NewRow(rsUserDefinedPoints, size);
        else
            NewRow(rs1, kYearbookRowPoints);
    };
    m_callbacks.PrintText = [this](const QString& text, int x, quint8 style, bool) {
        PrintText(text, AliasOf(style), false, nullptr, -1, tabLeft, x);
    };
    m_callbacks.PrintLongText = [this](const QString& text, int startX, int endX, quint8 style) {
        PrintLongText(text, AliasOf(style), startX, endX, rs1, kYearbookRowPoints, false);
    };
    m_callbacks.PrintAmount = [this](double value, int x, quint8 style, bool leftAligned) {
        // Amounts are printed without decimals, and no-break spaces in the number text become
        // plain spaces.
        PrintText(NoteNumberText(value, 0).replace(QChar(0x00A0), u' '), AliasOf(style), true, nullptr, -1,
                  leftAligned ? tabLeft : tabRight, x);
    };
}

// Underlining has no alias of its own: 4 falls in with 0 and 5 with 2, while the document export
// underlines both.
QString TExportReport::AliasOf(quint8 style) const
{
    switch (style) {
    case 1: return QStringLiteral("BM");
    case 2:
    case 5: return QStringLiteral("NS");
    case 3: return QStringLiteral("BS");
    default: return QStringLiteral("NM");
    }
}

void TExportReport::PrintBody()
{
    // The note prints with a copy, so nothing it changes there carries over to the next run.
    TReportCallbacks callbacks = m_callbacks;
    m_note.Print(callbacks);
}

// ---- the export files ----

QByteArray YearbookNoteInfoXml(const QString& name, const QString& bugFixId, const QStringList& rowGuids)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("note-info"));
    xml.writeTextElement(QStringLiteral("name"), name);
    xml.writeTextElement(QStringLiteral("bug-fix-id"), bugFixId);
    xml.writeStartElement(QStringLiteral("row-guids"));
    // With no GUIDs the row-guids element is still written, only empty.
    for (const QString& guid : rowGuids)
        xml.writeTextElement(QStringLiteral("row-guid"), guid);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QString YearbookExportFileBase(const QString& id)
{
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    // The braces are part of the test, so a GUID without them is replaced as well. Each
    // replacement is new: two calls with the same unfit id give different names.
    return guid.match(id).hasMatch() ? id : NewNoteId();
}

void TVnNoteManager::ExportNotes(const QString& fileName)
{
    TYearbookTempFolder folderA;
    QStringList balanceGuids;
    // Without a balance layout the list stays empty, and every note is then treated as belonging
    // to the income statement.
    if (const TRowManager* balance = m_root.GetBalanceLayout()) {
        for (const TRMRow* row = balance->NextRow(nullptr); row; row = balance->NextRow(row))
            balanceGuids << row->GUID();
    }
    std::sort(balanceGuids.begin(), balanceGuids.end());
    {
        // The model gets a folder of its own, because zipping takes every file in the folder. The
        // inner scope removes it as soon as its zip lies in folderA.
        TYearbookTempFolder folderB;
        m_modelManager->SaveToFile(QString(), folderB.File(QStringLiteral("NoteManager.xml")));
        const QStringList settings =
            YearbookYearSettings(YearbookPeriodsOf(m_root.FindCompanyList()), YearbookIncomeValueScale(m_root));
        YearbookWriteFile(folderB.File(QStringLiteral("NoteManager.dat")), (settings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        YearbookZipFolder(folderB, folderA.File(QStringLiteral("NoteManager.zip")), QString());
    }
    if (!Notes().NewVersion()) {
        TCompanyList* companies = m_root.FindCompanyList();
        TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr;
        for (TSumNote* sumNote : Notes().SumNotes()) {
            if (sumNote->Removed())
                continue;
            // The file is named after the sum note unless the parent company's member note has an
            // original id, which then takes over. The member's name goes into the XML in both
            // cases, and stays empty when there is no parent or no member.
            QString base = sumNote->Name();
            QString bugFixId;
            if (TNote* member = parent ? FindMember(*sumNote, parent->CompanyId()) : nullptr) {
                bugFixId = member->Name();
                if (!member->OriginalId().isEmpty())
                    base = member->OriginalId();
            }
            // Settled once and used for both files, since a second call could make up another GUID
            // and break the pair.
            base = YearbookExportFileBase(base);
            auto report = MakeReport<TExportReport>(std::make_shared<TDataProvider>(), m_root,
                                                    YearbookOnBalanceSheet(*sumNote, balanceGuids), *sumNote);
            report->SetSuppressNoDataMessage(true);
            report->Generate();
            // A note that prints no page gets no RTF file, but its XML file is still written.
            if (!report->Pages().empty())
                YearbookWriteFile(folderA.File(base + QStringLiteral(".rtf")), RtfDocument(*report));
            YearbookWriteFile(folderA.File(base + QStringLiteral(".xml")),
                              YearbookNoteInfoXml(sumNote->GetNoteName(), bugFixId, sumNote->RowGuids()));
        }
    }
    YearbookZipFolder(folderA, fileName, GetNotesExportPassword());
}
