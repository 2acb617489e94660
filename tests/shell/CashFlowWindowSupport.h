#pragma once

// The cash-flow windows of the program as a user opens them: the layout of a group, the windows
// shown, the table's amounts and what the program prints, read back from its PDF files.

#include "ImportedGroup.h"
#include "reports/ui/FilePrinterCatalog.h"

#include "System/Base/ZolSettings.h"
#include "reports/PrinterOption.h"
#include "reports/ReportsLibrary.h"
#include "reports/ZolPrinter.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnColumn.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/CfRowList.h"

#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace shelltest {

inline TVnCashflowRowManager* CashFlowLayout(ImportedGroup& group)
{
    return group.Root() ? dynamic_cast<TVnCashflowRowManager*>(group.Root()->CashFlowLayout()) : nullptr;
}

template <class Monitor>
Monitor* Shown(ImportedGroup& group)
{
    // Deferred requests first, then the idle passes they leave work for, as the program's loop runs them.
    QApplication::processEvents();
    group.RunQueue();
    QApplication::processEvents();
    return dynamic_cast<Monitor*>(group.Windows()->ActiveMonitor());
}

// The amounts of the table that do not fit their columns, as "part/row: text"; shown they
// would be runs of "#".
inline QStringList CutAmounts(TCashFlowTableForm& form)
{
    QStringList cut;
    for (int part = TCashFlowTableForm::kBase; part <= TCashFlowTableForm::kSums; ++part) {
        TTkOvcTable* table = form.Table(part);
        QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
                // The cell's text stands two pixels in from each edge.
                bool tooWide = false;
                CfFittedText(text, table->fontMetrics(), table->visualRect(model->index(row, column)).width() - 4,
                             tooWide);
                if (tooWide)
                    cut << QStringLiteral("%1/%2: %3").arg(part).arg(row).arg(text);
            }
        }
    }
    return cut;
}

// The row captions of the table's row list that do not show whole, as "row: caption": a caption
// stands two pixels in from the list's edge after its indent, and in the widest font a row is
// drawn in (bold, or bold italic) it must end inside its row and inside the list's viewport.
inline QStringList CutCaptions(TCashFlowTableForm& form, TVnCashflowRowManager& layout)
{
    QListView* list = form.RowList();
    QFont bold = list->font();
    bold.setBold(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    const QFontMetrics upright(bold);
    const QFontMetrics slanted(boldItalic);
    QStringList cut;
    for (int row = 0; row < layout.TableRowCount(); ++row) {
        const TVnCashflowRow* line = layout.RowAtTableRow(row);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const int needed = qMax(upright.horizontalAdvance(line->Caption()), slanted.horizontalAdvance(line->Caption()));
        const int right = rect.left() + 2 + line->LevelWidth() * qMax(0, line->Level()) + needed;
        if (rect.isEmpty() || right > qMin(rect.right() + 1, list->viewport()->width()))
            cut << QStringLiteral("%1: %2 (ends at %3 of %4)").arg(row).arg(line->Caption()).arg(right).arg(rect.right() + 1);
    }
    return cut;
}

// The rows of the layout editor's list whose caption does not end before its amount, or whose
// amount does not end inside the list, as "row: caption": the caption stands two pixels in from
// the list's edge after its indent, in bold (or bold italic), the amount (whole, or with two
// decimals) eight pixels after it and ends at the layout's amount edge.
inline QStringList CutEditorRows(QListView& list, TVnCashflowRowManager& layout)
{
    QFont bold = list.font();
    bold.setBold(true);
    QFont boldItalic = bold;
    boldItalic.setItalic(true);
    const QFontMetrics upright(bold);
    const QFontMetrics slanted(boldItalic);
    const auto advance = [&](const QString& text) {
        return qMax(upright.horizontalAdvance(text), slanted.horizontalAdvance(text));
    };
    QStringList cut;
    if (layout.AmountRight() >= list.viewport()->width())
        cut << QStringLiteral("amounts end at %1 of %2").arg(layout.AmountRight()).arg(list.viewport()->width());
    for (int index = 0; index < layout.VisibleRowCount(); ++index) {
        const auto* row = dynamic_cast<const TVnCashflowRow*>(layout.GetVisibleRow(index));
        if (!row)
            continue;
        const QRect rect = list.visualRect(list.model()->index(index, 0));
        const QString amount = FormatScreenAmount(row->WithDecimals() ? kAmountTwoDecimals : 0, row->GetUB());
        const int end = rect.left() + 2 + row->LevelWidth() * qMax(0, row->Level()) + advance(row->Caption());
        const bool heading = row->RowType() == kCfHeader;
        const int room = heading ? qMin(rect.right() + 1, list.viewport()->width())
                                 : layout.AmountRight() - advance(amount) - 8;
        if (end > room)
            cut << QStringLiteral("%1: %2 (ends at %3 of %4)").arg(index).arg(row->Caption()).arg(end).arg(room);
    }
    return cut;
}

// The headings of the table's panes and columns that do not show whole: a pane's heading in its
// label, a column's in its column, two pixels in from each edge, bold as while its column is active.
inline QStringList CutHeadings(TCashFlowTableForm& form)
{
    QStringList cut;
    for (int part = TCashFlowTableForm::kBase; part <= TCashFlowTableForm::kSums; ++part) {
        TTkOvcTable* table = form.Table(part);
        for (const QLabel* label : table->parentWidget()->findChildren<QLabel*>()) {
            if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                cut << QStringLiteral("%1: %2").arg(part).arg(label->text());
        }
        QFont bold = table->font();
        bold.setBold(true);
        QAbstractItemModel* model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString heading = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            if (QFontMetrics(bold).horizontalAdvance(heading) + 4 > table->columnWidth(column))
                cut << QStringLiteral("%1/%2: %3").arg(part).arg(column).arg(heading);
        }
    }
    return cut;
}

// The text of a PDF file with its lines as printed (pdftotext -layout), one character a millimetre
// so that every line keeps the page's columns in the same places; empty when unreadable.
inline QString PdfLaidOutText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-fixed"), QStringLiteral("2.8346"), file, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The captions of the cash-flow table's columns, in the order they print.
inline QStringList CashFlowColumnCaptions(const TVnCashflowRowManager& layout)
{
    QStringList captions;
    if (const TCfGridManager* table = layout.Table())
        for (const TVnColumn* column : table->AllColumns())
            captions << table->ColumnCaption(*column);
    return captions;
}

// The figures of the cash-flow table's printed row that starts with Caption (laid-out text of
// pdftotext -layout), one per column of its page, empty where the cell is blank; empty when no line
// starts with it. The column captions (Columns, in print order) place the columns in the heading
// row above: a caption starts 1 mm into its 25 mm column and a figure ends 1 mm before the
// column's end, so a figure belongs to the last column whose caption starts before the figure ends
// (PdfLaidOutText keeps the millimetres).
inline QStringList PrintedCashFlowRow(const QString& printed, const QStringList& columns, const QString& caption)
{
    static const QRegularExpression parts(QStringLiteral("\\S+(?: \\S+)*"));
    const QString title = GroupMessageText(258);
    QList<qsizetype> starts;
    for (const QString& line : printed.split(u'\n')) {
        const QString text = line.trimmed();
        if (text.startsWith(title)) {
            starts.clear();
            qsizetype from = line.indexOf(title) + title.size();
            for (const QString& column : columns) {
                const qsizetype at = line.indexOf(column, from);
                if (at < 0)
                    break;
                starts << at;
                from = at + column.size();
            }
            continue;
        }
        if (!text.startsWith(caption) || starts.isEmpty())
            continue;
        QStringList figures(starts.size());
        const qsizetype from = line.indexOf(caption) + caption.size();
        for (const QRegularExpressionMatch& part : parts.globalMatch(line.mid(from))) {
            const qsizetype end = from + part.capturedEnd();
            qsizetype column = 0;
            while (column + 1 < starts.size() && starts[column + 1] < end)
                ++column;
            figures[column] = part.captured();
        }
        return figures;
    }
    return {};
}

// The program's report libraries with the file printer "Office" as the printer of the
// preferences: what the program prints comes out as PDF files.
struct PdfPrinting
{
    PdfPrinting()
    {
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        Files = std::make_unique<FilePrinterFixture>();
        Files->Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        Files->Catalog->Default = QStringLiteral("Office");
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings& store = TZOLSettings::GetInstance();
        store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        Ready = CreatePrinterObjects();
    }
    ~PdfPrinting()
    {
        FreePrinterObjects();
        Files.reset();
        UnregisterReports();
    }
    PdfPrinting(const PdfPrinting&) = delete;
    PdfPrinting& operator=(const PdfPrinting&) = delete;

    // The text of what the printer printed since the last call (each job is its first document),
    // or empty when nothing was printed. With Look the file is kept under that name beside the
    // pictures of the windows, to be looked at after the run.
    QString TakePrinted(bool asLaidOut = false, const QString& look = QString()) const
    {
        const QString file = Files->Catalog->OutputFile(QStringLiteral("Office"), 1);
        const QString text = !QFile::exists(file) ? QString() : asLaidOut ? PdfLaidOutText(file) : PdfText(file);
        if (!look.isEmpty()) {
            QFile::remove(vntest::GrabPath(look));
            QFile::copy(file, vntest::GrabPath(look));
        }
        QFile::remove(file);
        return text;
    }

    std::unique_ptr<FilePrinterFixture> Files;
    bool Ready = false;
};

// The amount the cash-flow table shows on the row with that caption (NaN when there is none).
inline double CashFlowTableAmount(TCashFlowTableForm& table, TVnCashflowRowManager& layout, const QString& caption)
{
    QAbstractItemModel* model = table.Table(TCashFlowTableForm::kBase)->model();
    for (int row = 0; row < layout.TableRowCount(); ++row)
        if (layout.RowAtTableRow(row)->Caption() == caption)
            return model->data(model->index(row, 0), Qt::EditRole).toDouble();
    return std::nan("");
}

// The cash-flow table opened from the menu (Vantrol > Vantroltablå kassaflöde): its check row in
// Check and the words over it; a text saying what failed when it does not open.
inline QString CashFlowTableWords(ImportedGroup& group, QMainWindow& main, double& check)
{
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(main, u"&Vantrol"_qs, QString::fromUtf8("V&antroltablå kassaflöde")))
        return u"no menu item"_qs;
    auto* table = Shown<TCashFlowTableForm>(group);
    TVnCashflowRowManager* layout = CashFlowLayout(group);
    if (!table || !layout)
        return u"no table"_qs;
    check = CashFlowTableAmount(*table, *layout, u"Avvik: begynnelse + endring - slutt"_qs);
    return table->NoticeLabel()->isVisible() ? table->NoticeLabel()->text().replace(QChar(0xA0), u' ') : QString();
}

} // namespace shelltest
