// vn_layoutc <VNMALL.txt> <folder>
//
// Builds the layout templates "VNMALL.001" to "VNMALL.004" of new groups from their readable
// source (data/source/VNMALL.txt, which describes its own form) through the group program's own
// layouts, worksheets and layout-file writer, so the files are exactly what the program writes.
// The rows take the default account intervals of their GUIDs. Every identifier comes from the
// source and the version is fixed, so two builds give the same bytes.
#include "System/Base/ZolGlobal.h"
#include "group/BalansAvsInd.h"
#include "group/DefaultIntervals.h"
#include "group/GroupStream.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "tables/GridManager.h"
#include "tables/TablesLibrary.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnColumn.h"
#include "tables/VnGrid.h"

#include <QBuffer>
#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Serves both as the short version set in main and as the version OpenWorksheet passes when the
// worksheet block is read back.
const QString kVersion = QStringLiteral("2021.1");

// One source line that is neither blank, comment nor section heading. LineNo counts from 1 over
// all lines of the file, so errors point at the right place; Depth is half the indentation.
struct SourceLine
{
    int LineNo = 0;
    int Depth = 0;
    QStringList Fields;
};

// The lines of each section in source order. A section named twice simply continues, since its
// lines are appended to the same list.
struct Source
{
    std::vector<SourceLine> Income;
    std::vector<SourceLine> Balance;
    std::vector<SourceLine> Worksheet;
    std::vector<SourceLine> CashFlow;
};

[[noreturn]] void Fail(const SourceLine& line, const QString& text)
{
    throw std::runtime_error(QStringLiteral("line %1: %2").arg(line.LineNo).arg(text).toStdString());
}

Source ReadSource(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(fileName).toStdString());
    Source source;
    std::vector<SourceLine>* section = nullptr;
    int lineNo = 0;
    // The depth cannot come from the trimmed line, so both forms are kept: the raw line gives the
    // indentation, the trimmed one the content.
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        SourceLine parsed{lineNo, 0, {}};
        if (line.startsWith(u'[')) {
            section = line == u"[income]" ? &source.Income
                    : line == u"[balance]" ? &source.Balance
                    : line == u"[worksheet]" ? &source.Worksheet
                    : line == u"[cashflow]"  ? &source.CashFlow
                                             : nullptr;
            if (!section)
                Fail(parsed, QStringLiteral("unknown section %1").arg(line));
            continue;
        }
        if (!section)
            Fail(parsed, QStringLiteral("a line outside a section"));
        // Only white space can stand before the first character of the trimmed line, so its first
        // occurrence in the raw line is the indentation. Four blanks before "S | Sum" give 4 and
        // thus depth 2.
        const qsizetype indent = raw.indexOf(line.front());
        if (indent % 2 != 0)
            Fail(parsed, QStringLiteral("indented by an odd number of spaces"));
        parsed.Depth = int(indent / 2);
        for (const QString& field : line.split(u'|'))
            parsed.Fields << field.trimmed();
        section->push_back(parsed);
    }
    return source;
}

// A field past the end of the line reads as empty, which lets a line leave out its optional last
// fields. Callers therefore test for empty and not for the field count.
QString Field(const SourceLine& line, int index)
{
    return index < line.Fields.size() ? line.Fields[index] : QString();
}

// One of the four combinations a template is written for. A row without a code belongs to all of
// them; "FD" and "KO" are opposites, while "K3" has no opposite code. Any other code matches no
// variant.
struct Variant
{
    bool K3;
    bool FunctionDivided;
    bool Takes(const QString& only) const
    {
        return only.isEmpty() || (only == u"K3" && K3) || (only == u"FD" && FunctionDivided) ||
               (only == u"KO" && !FunctionDivided);
    }
};

// Turns the type code in field 3 into the number stored in the row. The codes of one statement are
// rejected in the other, and an empty code gives 0.
int TypeIndex(const SourceLine& line, bool balance)
{
    const QString code = Field(line, 3);
    if (code.isEmpty())
        return 0;
    // The position in this list is the stored number, "OT" being 0 and "EK" 5, so the order must
    // not change. An empty code on a balance row therefore gives the same number as "OT".
    static const QStringList balanceCodes{"OT", "AT", "KS", "LS", "OR", "EK"};
    if (balance && balanceCodes.contains(code))
        return int(balanceCodes.indexOf(code));
    if (!balance && code == u"YR")
        return kIncomeYearResultRow;
    if (!balance && code == u"NYR")
        return kIncomeOutsideRow;
    if (!balance && code == u"TS")
        return kIncomeTotal;
    Fail(line, QStringLiteral("unknown row type \"%1\"").arg(code));
}

// The template arguments choose the row classes of the statement being built, so one set of kind
// letters serves both. The new row is handed to the caller, which adds it to the tree.
template <class Heading, class Text, class Sum>
std::unique_ptr<TRMRow> MakeRow(const SourceLine& line, TVnRowManager& layout)
{
    const QString kind = Field(line, 0);
    if (kind == u"H")
        return std::make_unique<Heading>(&layout);
    if (kind == u"T")
        return std::make_unique<Text>(&layout);
    if (kind == u"S")
        return std::make_unique<Sum>(&layout);
    // Only the income statement is built with this heading class, so the kind "F" on a balance row
    // falls through to the error.
    if (kind == u"F" && std::is_same_v<Heading, TResultatRubrikRad>)
        return std::make_unique<TResultatFordelningRad>(&layout);
    Fail(line, QStringLiteral("unknown row kind \"%1\"").arg(kind));
}

// The default lists may hold empty strings, which are dropped so that the row gets only real
// intervals.
QStringList Intervals(const QString& guid, bool balance, bool set0)
{
    QStringList lines = balance ? DefaultBalanceIntervals(guid, set0) : DefaultIncomeIntervals(guid, set0);
    lines.removeAll(QString());
    return lines;
}

// Adds the rows of the variant below the layout's root; a row left out leaves out its children.
template <class Heading, class Text, class Sum>
void BuildRows(TVnRowManager& layout, const std::vector<SourceLine>& lines, const Variant& variant, bool balance)
{
    // A stack of the rows on the current path: parents[d] is the row that a line of depth d goes
    // under, with the root at 0. After a row of depth 0 it holds two entries, so the next line may
    // have depth 0 or 1, while depth 2 is an error.
    std::vector<TRMRow*> parents{layout.Root()};
    int skipBelow = -1;
    for (const SourceLine& line : lines) {
        // Depth of the last row the variant left out, or -1. Deeper lines are passed over without
        // being checked; the first row at the same depth or above ends the skipping.
        if (skipBelow >= 0 && line.Depth > skipBelow)
            continue;
        // The "top" line makes no row; it only gives the existing root its GUID.
        if (line.Depth == 0 && Field(line, 0) == u"top") {
            layout.Root()->SetGUID(Field(line, 1));
            continue;
        }
        skipBelow = -1;
        // Kind, caption and GUID are required; the later fields are optional.
        if (line.Fields.size() < 3 || line.Depth >= int(parents.size()))
            Fail(line, QStringLiteral("not a row, or indented below no row"));
        if (!variant.Takes(Field(line, 4))) {
            skipBelow = line.Depth;
            continue;
        }
        // Drops the rows at this depth and below from the path, leaving the parent last. For a
        // line of depth 1 two entries remain, the root and the latest row of depth 0.
        parents.resize(size_t(line.Depth) + 1);
        TRMRow* row = parents.back()->AddChild(MakeRow<Heading, Text, Sum>(line, layout));
        row->SetCaption(Field(line, 1));
        row->SetGUID(Field(line, 2));
        row->SetRowTypeIndex(TypeIndex(line, balance));
        // Optional number of the acquisition row. Only rows derived from TVnRMRow can hold it, so
        // the field on another kind of row is an error just as text that is no number is.
        if (const QString acquisitionRow = Field(line, 5); !acquisitionRow.isEmpty()) {
            bool ok = false;
            const int id = acquisitionRow.toInt(&ok);
            auto* vnRow = dynamic_cast<TVnRMRow*>(row);
            if (!ok || !vnRow)
                Fail(line, QStringLiteral("the acquisition row is no number"));
            vnRow->SetFmRowId(id);
        }
        // The default intervals are looked up by GUID, so SetGUID must have run before this. Each
        // row gets both sets, 1 and 0.
        QStringList set1 = Intervals(row->GUID(), balance, false);
        QStringList set0 = Intervals(row->GUID(), balance, true);
        row->SetAccountIntervals(1, set1);
        row->SetAccountIntervals(0, set0);
        parents.push_back(row);
    }
}

// The worksheet's table block as the program stores it: no company, the company-sum column, the
// nine group columns of the source and the two sum columns of the total part.
QByteArray WorksheetBlock(const std::vector<SourceLine>& lines, int rows)
{
    TVnColumn companySum(rows);
    TVnGroupGrid group(rows);
    // The group column that following "C" lines go into. The grid owns it; this pointer is only
    // borrowed, and it is null until the first "G" line, which makes an earlier "C" line an error.
    TVnGroupColumn* current = nullptr;
    for (const SourceLine& line : lines) {
        if (line.Depth == 0 && Field(line, 0) == u"G" && line.Fields.size() == 6) {
            auto column = std::make_unique<TVnGroupColumn>(rows);
            column->SetKind(Field(line, 1).toInt());
            column->SetId(Field(line, 2));
            column->SetCaption(Field(line, 3));
            column->SetText(Field(line, 4));
            column->SetGroupHeader(Field(line, 5));
            column->SetVisible(false);
            current = group.AppendGroupColumn(std::move(column));
        } else if (line.Depth == 1 && Field(line, 0) == u"C" && line.Fields.size() == 3 && current) {
            auto column = std::make_unique<TVnColumn>(rows);
            // An inner column has no kind of its own in the source and takes that of its group
            // column.
            column->SetKind(current->Kind());
            column->SetId(Field(line, 1));
            column->SetCaption(Field(line, 2));
            current->AppendColumn(std::move(column));
        } else {
            Fail(line, QStringLiteral("not a group column or an inner column"));
        }
    }
    // The count must match the grid manager's own constant, so a source with a group column too
    // many or too few stops the build here.
    if (group.GroupColumnCount() != TGridManager::kGroupKinds)
        throw std::runtime_error("the worksheet needs the nine group columns");
    TVnGrid total;
    total.AppendColumn(std::make_unique<TVnSumColumn>(rows));
    total.AppendColumn(std::make_unique<TVnSumColumn>(rows));
    TGridManager::CaptionTotalColumns(total);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TGroupWriter writer(buffer);
    // The order of the writes is the file format: name, block size, row count, then the three
    // parts from left to right.
    writer.WriteFixedShortString(QStringLiteral("Table"), 40);
    writer.WriteInt32(0); // the block size, patched below
    writer.WriteInt32(rows);
    companySum.SaveToStream(writer);
    group.SaveToStream(writer);
    total.SaveToStream(writer);
    QByteArray block = buffer.data();
    // The size is known only now. The name field fills the first 41 bytes, so the placeholder lies
    // at offset 41; the number covers the whole block, including the name and the size itself.
    qToLittleEndian(qint32(block.size()), block.data() + 41);
    return block;
}

// Gives a layout its worksheet by writing the block to memory and letting the layout read it as it
// would from a file. The rows must already be built, because the block is made for TableRowCount()
// rows, and the grid is built only once its manager is set.
void OpenWorksheet(TVnRowManager& layout, const std::vector<SourceLine>& worksheet)
{
    QBuffer buffer;
    buffer.setData(WorksheetBlock(worksheet, layout.TableRowCount()));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, kVersion));
    layout.BuildGrid();
}

// The kind letters are those of the cash-flow section and differ from the statements' letters: "T"
// is a total sum here but a text row in MakeRow.
std::unique_ptr<TVnCashflowRow> MakeCashFlowRow(const SourceLine& line, TVnCashflowRowManager& layout)
{
    const QString kind = Field(line, 0);
    if (kind == u"H")
        return std::make_unique<TVnHeaderCfRow>(&layout);
    if (kind == u"S")
        return std::make_unique<TVnSumCfRow>(&layout);
    if (kind == u"T")
        return std::make_unique<TVnTotalsumCfRow>(&layout);
    if (kind == u"C")
        return std::make_unique<TVnCollectionCfRow>(&layout);
    if (kind == u"A")
        return std::make_unique<TVnAmountCfRow>(&layout);
    if (kind == u"I")
        return std::make_unique<TVnImportCfRow>(&layout);
    if (kind == u"D")
        return std::make_unique<TVnDifferenceCFRow>(&layout);
    if (kind == u"K")
        return std::make_unique<TVnCustomCfRow>(&layout);
    Fail(line, QStringLiteral("unknown cash-flow row kind \"%1\"").arg(kind));
}

// An import or difference row reads a statement row of this variant, or an import row reads an
// item of the group's cash-flow form by its index.
void LinkImportRow(const SourceLine& line, TVnCashflowRowManager& layout, TVnImportCfRow& import)
{
    // Field 6 decides which link is used. When it is filled, field 3 must be empty, the row must
    // not be a difference row and the index must be 0 or more.
    if (const QString field = Field(line, 6); !field.isEmpty()) {
        bool ok = false;
        const int index = field.toInt(&ok);
        if (!ok || index < 0 || dynamic_cast<TVnDifferenceCFRow*>(&import) || !Field(line, 3).isEmpty())
            Fail(line, QStringLiteral("a field index belongs to an import row without a statement row"));
        import.SetVifIndex(index);
        return;
    }
    const QString link = Field(line, 3);
    // The search goes through the statements already attached to the root, so a row that this
    // variant leaves out is reported here instead of leaving a dead link in the file.
    if (!layout.FindStatementRow(link))
        Fail(line, QStringLiteral("no statement row %1 in this template").arg(link));
    import.SetImportRowGuid(link);
}

// The cash-flow layout of the variant; its import and difference rows name their statement rows
// by GUID, which must be rows of this variant's statements.
std::unique_ptr<TVnCashflowRowManager> BuildCashFlow(TVnRoot& root, const std::vector<SourceLine>& lines,
                                                     const Variant& variant)
{
    auto layout = std::make_unique<TVnCashflowRowManager>(&root);
    // The same path stack and skipping as in BuildRows, but the fields lie differently: 3 is the
    // statement row, 4 the flags, 5 the variant code and 6 the field index.
    std::vector<TRMRow*> parents{layout->Root()};
    int skipBelow = -1;
    for (const SourceLine& line : lines) {
        if (skipBelow >= 0 && line.Depth > skipBelow)
            continue;
        if (line.Depth == 0 && Field(line, 0) == u"top") {
            layout->Root()->SetGUID(Field(line, 1));
            continue;
        }
        skipBelow = -1;
        if (line.Fields.size() < 3 || line.Depth >= int(parents.size()))
            Fail(line, QStringLiteral("not a row, or indented below no row"));
        if (!variant.Takes(Field(line, 5))) {
            skipBelow = line.Depth;
            continue;
        }
        parents.resize(size_t(line.Depth) + 1);
        std::unique_ptr<TVnCashflowRow> made = MakeCashFlowRow(line, *layout);
        made->SetCaption(Field(line, 1));
        made->SetGUID(Field(line, 2));
        // AddChild takes over the row and returns it as the base type; the cast holds because the
        // row added is the one just made.
        TVnCashflowRow* row = static_cast<TVnCashflowRow*>(parents.back()->AddChild(std::move(made)));
        // Difference rows pass this test too, being import rows by type, and so they need a
        // statement row.
        if (auto* import = dynamic_cast<TVnImportCfRow*>(row))
            LinkImportRow(line, *layout, *import);
        // "-" works on any row, "P" only on import and difference rows; on other kinds it has no
        // effect. "-P" sets both.
        const QString flags = Field(line, 4);
        if (flags.contains(u'-'))
            row->SetChangeSign(true);
        if (auto* import = dynamic_cast<TVnImportCfRow*>(row); import && flags.contains(u'P'))
            import->SetSwitchUbAndIb(true);
        parents.push_back(row);
    }
    return layout;
}

// Builds the three layouts of one variant under a fresh root and writes them to one file. Nothing
// is shared between variants but the source, which is only read.
void WriteTemplate(const Source& source, const Variant& variant, const QString& fileName)
{
    TVnRoot root;
    auto income = std::make_unique<TResultatAvsInd>(&root);
    BuildRows<TResultatRubrikRad, TResultatSaldoRad, TResultatSummaRad>(*income, source.Income, variant, false);
    income->SetFunktionsIndelad(variant.FunctionDivided);
    // The year's result row is found by its type, as its GUID comes from the source. If several
    // rows match, the last one visited is kept.
    income->ForEachRow([&](TRMRow* row) {
        if (row->RowType() == 2 && row->RowTypeIndex() == kIncomeYearResultRow) {
            income->SetAretsResultatRowGUID(row->GUID());
            income->SetAretsResultatRowText(row->Caption());
        }
    });
    OpenWorksheet(*income, source.Worksheet);

    auto balance = std::make_unique<TBalansAvsInd>(&root);
    BuildRows<TBalansRubrikRad, TBalansSaldoRad, TBalansSummaRad>(*balance, source.Balance, variant, true);
    balance->SetFunktionsIndelad(variant.FunctionDivided);
    // In the balance sheet the two special rows are known by fixed GUIDs. Both must exist in every
    // variant, so giving either a variant code in the source makes the build fail.
    for (const QString& guid : {kBalanceYearResultRowGuid, kBalanceCurrencyDiffRowGuid}) {
        TRMRow* row = balance->FindRowByGuid(guid);
        if (!row)
            throw std::runtime_error(QStringLiteral("the balance sheet lacks the row %1").arg(guid).toStdString());
        if (guid == kBalanceYearResultRowGuid) {
            balance->SetAretsResultatRowGUID(guid);
            balance->SetAretsResultatRowText(row->Caption());
        } else {
            balance->SetCurrencyDiffRowGuid(guid);
            balance->SetCurrencyDiffText(row->Caption());
        }
    }
    OpenWorksheet(*balance, source.Worksheet);

    // The statements must be attached before BuildCashFlow runs, since the import rows look up
    // their statement rows through the root. The moves leave both pointers empty, so all work on
    // the statements has to come before.
    root.SetResultLayout(std::move(income));
    root.SetBalanceLayout(std::move(balance));
    root.SetCashFlowLayout(BuildCashFlow(root, source.CashFlow, variant));
    WriteLayoutFile(root, fileName);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vn_layoutc <VNMALL.txt> <folder>\n");
        return 1;
    }
    try {
        // The application code, the version and the table registration are set up before any
        // layout is made.
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(kVersion);
        RegisterTables();
        const Source source = ReadSource(QString::fromLocal8Bit(argv[1]));
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        // The group document reads the default currency table of the folder it fills.
        qputenv("VANTREL_PROGRAM_DIR", folder.absolutePath().toLocal8Bit());
        // Writes the four files in turn. An error ends the run at once, and the files already
        // written stay in the folder.
        for (const bool k3 : {false, true}) {
            for (const bool functionDivided : {false, true})
                WriteTemplate(source, Variant{k3, functionDivided},
                              folder.filePath(LayoutTemplateName(k3, functionDivided)));
        }
    } catch (const Exception& e) {
        // Exception reports its text through Message(), so it has a handler of its own beside the
        // standard one.
        std::fprintf(stderr, "vn_layoutc: %s\n", qPrintable(e.Message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vn_layoutc: %s\n", e.what());
        return 1;
    }
    return 0;
}
