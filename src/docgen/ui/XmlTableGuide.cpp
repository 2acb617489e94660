// The table guide and its advanced-header and preview dialogs, bound to the table-settings model.

#include "docgen/ui/XmlTableDialogs.h"

#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"
#include "System/Base/ui/MvComboBoxes.h"
#include "System/Base/ui/MvControls.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "System/Base/ui/MvView.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/XmlStyle.h"
#include "docgen/ui/XmlTableFrame.h"

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Passed to both SaveToStream and LoadFromStream in TableGuideUndo, so a snapshot is read back
// under the version it was written with. The two calls have to keep using the same value.
const QString kTableGuideVersion = QStringLiteral("1");

// Collects the names offered in a style box: cell styles when cells is true, paragraph styles
// otherwise. Without a style manager the list stays empty and the box simply has no entries.
QStringList TableGuideStyleNames(TTkXMLStyleManager* styles, bool cells)
{
    QStringList names;
    if (styles) {
        if (cells)
            styles->GetStyleNames<TXMLCellStyle>(names);
        else
            styles->GetStyleNames<TXMLParagraphStyle>(names);
    }
    // Ignoring case puts "body" before "Title"; a case-sensitive sort would list the capitalised
    // name first.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The parent owns the box in the usual Qt way, so callers keep the pointer without deleting it.
// The entries are exactly the given names, with no blank choice added.
TStrMvComboBox* TableGuideStyleBox(QWidget* parent, const QStringList& names)
{
    auto* box = new TStrMvComboBox(parent);
    box->addItems(names);
    return box;
}

// The model as it was when a guide opened; anything but OK puts it back.
class TableGuideUndo
{
public:
    // Serialises the whole model into m_bytes. It has to run before a form binds its controls,
    // because those edit the model directly and later changes would end up in the snapshot.
    explicit TableGuideUndo(TDGDTableSettingsMvModelManager& model) : m_model(model)
    {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::WriteOnly);
        model.SaveToStream(kTableGuideVersion, buffer);
    }
    // Puts the snapshot back with the observers detached, and attaches them again once the load is
    // done, so the content is not replaced underneath registered observers. If a guide opened on
    // three columns and two were added, the model returns to three.
    void Restore()
    {
        m_model.UnregisterObservers();
        // Opening for reading starts at the first byte and leaves m_bytes unchanged, so the
        // snapshot survives a restore.
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        m_model.LoadFromStream(kTableGuideVersion, buffer);
        m_model.RegisterObservers();
    }

private:
    TDGDTableSettingsMvModelManager& m_model;
    QByteArray m_bytes;
};

// Shows the same columns twice: a grid bound to the list and a detail panel bound to one column,
// with m_shown naming that column. Both write to the model as the user edits, so OK has nothing
// left to copy, and Cancel works because the caller holds a TableGuideUndo.
class TableGuideForm : public QDialog
{
public:
    // Order matters here: the view gets its model first, BuildDetail and BuildCommon create the
    // controls, and just then can ShowColumn and UpdateEnabled run, since they use the caption,
    // the detail list and the check boxes without null checks.
    TableGuideForm(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles)
        : m_model(model), m_styles(styles), m_view(new TView(this))
    {
        setObjectName(QStringLiteral("DGDTableGuideForm"));
        setWindowTitle(QStringLiteral("Table guide"));
        resize(665, 466);
        m_view->SetModelManager(&model);
        auto* layout = new QVBoxLayout(this);
        auto* columnsBox = new QGroupBox(QStringLiteral("Column setting"), this);
        auto* columnsLayout = new QHBoxLayout(columnsBox);
        auto* left = new QVBoxLayout;
        m_grid = new TMvEndless(columnsBox);
        m_grid->setObjectName(QStringLiteral("MvEndless"));
        auto* colNo = new TIntMvEdit(m_grid);
        colNo->setReadOnly(true);
        // The grid displays "displayHeader" and cannot change it; the header text itself is edited
        // in the detail memo, which is bound to "header".
        auto* header = new TStrMvEdit(m_grid);
        header->setReadOnly(true);
        auto* type = new TStrMvComboBox(m_grid);
        type->addItems({TableColumnKindText(QStringLiteral("Editing")), TableColumnKindText(QStringLiteral("Closing")),
                        TableColumnKindText(QStringLiteral("Opening"))});
        // The list holds display texts while the model stores kinds such as "Editing". Both
        // conversions are needed: the first selects the right entry for a stored kind, the second
        // keeps display text out of the model.
        type->OnConvertMdTextToUiText = [](const QString& text) { return TableColumnKindText(text); };
        type->OnConvertUiTextToMdText = [](const QString& text) { return TableColumnKindFromText(text); };
        auto* width = new TFloatMvEdit(m_grid);
        SetGridColumn(colNo, QStringLiteral("Column"), 50, QStringLiteral("colNo"));
        SetGridColumn(header, QStringLiteral("Header"), 150, QStringLiteral("displayHeader"));
        SetGridColumn(type, QStringLiteral("Type"), 90, QStringLiteral("type"));
        SetGridColumn(width, QStringLiteral("Width (cm)"), 70, QStringLiteral("width"));
        // The grid is addressed at the list itself, and its column controls at a field below it,
        // such as "base/columns/width".
        m_grid->SetAddress(QStringLiteral("base/columns"));
        left->addWidget(m_grid, 1);
        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton(QStringLiteral("Add"), columnsBox);
        auto* insert = new QPushButton(QStringLiteral("Insert"), columnsBox);
        auto* remove = new QPushButton(QStringLiteral("Delete"), columnsBox);
        buttons->addWidget(add);
        buttons->addWidget(insert);
        buttons->addWidget(remove);
        left->addLayout(buttons);
        auto* total = new QHBoxLayout;
        total->addWidget(new QLabel(QStringLiteral("Total table width (cm):"), columnsBox));
        auto* totalWidth = new TFloatMvEdit(columnsBox);
        totalWidth->setReadOnly(true);
        totalWidth->SetAddress(QStringLiteral("base/totalWidth"));
        total->addWidget(totalWidth);
        left->addLayout(total);
        columnsLayout->addLayout(left, 1);
        columnsLayout->addWidget(BuildDetail(columnsBox));
        layout->addWidget(columnsBox, 1);
        layout->addWidget(BuildCommon());
        // AppendColumn returns the zero-based index of the new column while ShowColumn counts from
        // 1: with three columns it returns 3, and column 4 is shown.
        connect(add, &QPushButton::clicked, this, [this] { ShowColumn(m_model.AppendColumn() + 1); });
        connect(insert, &QPushButton::clicked, this, [this] { InsertColumn(); });
        // Does not delete from an empty list. Afterwards the same number is shown again, which is
        // now the following column; after deleting column 4 of 4 that number is past the count,
        // and ShowColumn falls back to column 1.
        connect(remove, &QPushButton::clicked, this, [this] {
            if (m_model.GetColumnCount() > 0)
                m_model.DeleteColumn(SelectedColumn() - 1);
            ShowColumn(SelectedColumn());
        });
        m_grid->OnChange = [this](QObject*) { ShowColumn(m_grid->ModelRowNumber(m_grid->Row())); };
        // Polls every 100 ms rather than reacting to clicks, so the enabled states also follow
        // check boxes that change through the model.
        connect(&m_idle, &QTimer::timeout, this, [this] { UpdateEnabled(); });
        m_idle.start(100);
        // Runs after the grid has its address and its columns, so that there are editors to bind
        // to the view.
        m_grid->BindColumnEditors(m_view);
        ShowColumn(1);
        UpdateEnabled();
    }

    TMvCheckBox* UseHeader() const { return m_useHeader; }
    TMvCheckBox* UseAdvancedHeader() const { return m_useAdvancedHeader; }
    QLabel* Caption() const { return m_caption; }
    // Binds the detail controls to column n (1-based); beyond the count column 1.
    void ShowColumn(int n)
    {
        const int count = m_model.GetColumnCount();
        // With no columns left, the detail controls get an empty address, so they no longer refer
        // to a deleted column. m_shown keeps its last value, which is at least 1, and InsertColumn
        // can still work from it.
        if (count == 0) {
            m_caption->clear();
            for (TMvBoundControl* control : m_detail)
                control->SetAddress(QString());
            return;
        }
        if (n < 1 || n > count)
            n = 1;
        // From here m_shown lies between 1 and the column count; the buttons rely on that when
        // they turn it into a model index.
        m_shown = n;
        m_caption->setText(QStringLiteral("Column %1").arg(n));
        // Paired by position with m_detail, so a name and its control need the same index. For
        // column 2, index 1 gives "base/columns/width[2]" and goes to the width edit.
        const char* const names[] = {"type", "width", "header", "headerFontStyle", "headerCellStyle",
                                     "headerRightAligned", "columnFontStyle", "columnCellStyle", "columnRightAligned"};
        for (size_t i = 0; i < m_detail.size(); ++i)
            m_detail[i]->SetAddress(QStringLiteral("base/columns/%1[%2]").arg(QLatin1String(names[i])).arg(n));
    }

private:
    // Binds a control to a field of the column list and adds it to the grid. The control arrives
    // as a plain widget, so its binding side is found by a cast; a control without one is still
    // added, but unbound.
    void SetGridColumn(QWidget* control, const QString& caption, int width, const QString& name)
    {
        if (auto* bound = dynamic_cast<TMvBoundControl*>(control))
            bound->SetAddress(QStringLiteral("base/columns/") + name);
        m_grid->Columns().Add(std::make_unique<TMvEndlessColumn>(caption, width, Qt::AlignLeft, control));
    }

    // Counts from 1, as the addresses and captions do; the model's methods count from 0, so
    // callers subtract 1.
    int SelectedColumn() const { return m_shown; }

    // With columns A, B, C and B selected, at is 1 and the appended column has index 3. C is
    // copied to 3, B to 2, the defaults go to 1, and the result is A, new, B, C with the new
    // column shown.
    void InsertColumn()
    {
        // A new column with the defaults before the selected one: appended, then moved into place
        // by shifting the values of the columns after it.
        const int at = std::max(SelectedColumn(), 1) - 1;
        const int last = m_model.AppendColumn();
        // Has to run from the end downwards: going upwards would copy B over C before C had been
        // moved, and C would be lost. In an empty model last and at are both 0, so nothing is
        // shifted.
        for (int c = last; c > at; --c) {
            // The arguments are positional, with neighbouring booleans and strings of the same
            // type, so a swapped pair compiles. The column's alignment and styles come before
            // those of its header, and each cell style before its font style.
            m_model.SetColumn(c, m_model.GetColumnType(c - 1), m_model.GetColumnRightAligned(c - 1),
                              m_model.GetHeaderRightAligned(c - 1), m_model.GetColumnWidth(c - 1),
                              m_model.GetColumnCellStyle(c - 1), m_model.GetColumnFontStyle(c - 1),
                              m_model.GetHeaderCellStyle(c - 1), m_model.GetHeaderFontStyle(c - 1),
                              m_model.GetColumnHeader(c - 1));
        }
        // Overwrites the old values left at this index by the shift, so every setting has to be
        // given, including the empty header text.
        m_model.SetColumn(at, QStringLiteral("Editing"), false, false, 5.0, m_model.DefaultCellStyleName(),
                          m_model.DefaultStyleName(), m_model.DefaultCellStyleName(), m_model.DefaultStyleName(), QString());
        ShowColumn(at + 1);
    }

    // Creates the detail controls without addresses; they show nothing from the model until
    // ShowColumn binds them to a column.
    QWidget* BuildDetail(QWidget* parent)
    {
        auto* detail = new QWidget(parent);
        auto* form = new QFormLayout(detail);
        m_caption = new QLabel(detail);
        m_caption->setObjectName(QStringLiteral("ColumnCaption"));
        QFont bold = m_caption->font();
        bold.setBold(true);
        m_caption->setFont(bold);
        form->addRow(m_caption);
        auto* type = new TStrMvComboBox(detail);
        type->addItems({TableColumnKindText(QStringLiteral("Editing")), TableColumnKindText(QStringLiteral("Closing")),
                        TableColumnKindText(QStringLiteral("Opening"))});
        type->OnConvertMdTextToUiText = [](const QString& text) { return TableColumnKindText(text); };
        type->OnConvertUiTextToMdText = [](const QString& text) { return TableColumnKindFromText(text); };
        auto* width = new TFloatMvEdit(detail);
        m_headerMemo = new TMvMemo(detail);
        // Without wrapping, a line break seen in the memo is a real one in the header text and not
        // an effect of the panel's width.
        m_headerMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_headerFont = TableGuideStyleBox(detail, TableGuideStyleNames(m_styles, false));
        m_headerCell = TableGuideStyleBox(detail, TableGuideStyleNames(m_styles, true));
        m_headerRight = new TMvCheckBox(detail);
        // The column controls stay local, as they are reached later through m_detail alone; the
        // header controls are also members because UpdateEnabled switches them.
        auto* columnFont = TableGuideStyleBox(detail, TableGuideStyleNames(m_styles, false));
        auto* columnCell = TableGuideStyleBox(detail, TableGuideStyleNames(m_styles, true));
        auto* columnRight = new TMvCheckBox(detail);
        form->addRow(QStringLiteral("Type:"), type);
        form->addRow(QStringLiteral("Width (cm):"), width);
        form->addRow(QStringLiteral("Header:"), m_headerMemo);
        form->addRow(QStringLiteral("Header font style:"), m_headerFont);
        form->addRow(QStringLiteral("Header cell style:"), m_headerCell);
        form->addRow(QStringLiteral("Header right aligned:"), m_headerRight);
        form->addRow(QStringLiteral("Column font style:"), columnFont);
        form->addRow(QStringLiteral("Column cell style:"), columnCell);
        form->addRow(QStringLiteral("Column right aligned:"), columnRight);
        // The order is fixed by the name list in ShowColumn. A new control needs its field name at
        // the same position there, and an extra entry here would read past the end of that list.
        m_detail = {type, width, m_headerMemo, m_headerFont, m_headerCell, m_headerRight, columnFont, columnCell, columnRight};
        return detail;
    }

    // These settings belong to the whole table, so their addresses carry no column number and are
    // set once here instead of in ShowColumn.
    QWidget* BuildCommon()
    {
        auto* box = new QGroupBox(QStringLiteral("Common setting"), this);
        auto* layout = new QHBoxLayout(box);
        layout->addWidget(new QLabel(QStringLiteral("Number of rows:"), box));
        auto* rows = new TIntMvEdit(box);
        rows->SetAddress(QStringLiteral("base/rowCount"));
        layout->addWidget(rows);
        m_useHeader = new TMvCheckBox(box);
        m_useHeader->setText(QStringLiteral("Use header"));
        m_useHeader->SetAddress(QStringLiteral("base/useHeader"));
        layout->addWidget(m_useHeader);
        m_useAdvancedHeader = new TMvCheckBox(box);
        m_useAdvancedHeader->setText(QStringLiteral("Use advanced header"));
        m_useAdvancedHeader->SetAddress(QStringLiteral("base/useAdvancedHeader"));
        layout->addWidget(m_useAdvancedHeader);
        m_advanced = new QPushButton(QStringLiteral("Advanced header settings"), box);
        layout->addWidget(m_advanced);
        auto* preview = new QPushButton(QStringLiteral("Preview"), box);
        layout->addWidget(preview);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, box);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The advanced guide edits this same model. Changes accepted there remain provisional,
        // because cancelling this form restores the snapshot taken before either was made.
        connect(m_advanced, &QPushButton::clicked, this, [this] { ExecuteAdvancedHeaderGuide(m_model, m_styles); });
        // Works on the model as it stands, so the preview shows settings that have not yet been
        // confirmed with OK.
        connect(preview, &QPushButton::clicked, this, [this] { ShowTableGuidePreview(m_model, m_styles); });
        return box;
    }

    // The header fields follow "Use header", while the advanced button follows its own check box
    // alone and can be enabled with the first one off.
    void UpdateEnabled()
    {
        const bool header = m_useHeader->isChecked();
        m_headerMemo->setEnabled(header);
        m_headerFont->setEnabled(header);
        m_headerCell->setEnabled(header);
        m_headerRight->setEnabled(header);
        m_advanced->setEnabled(m_useAdvancedHeader->isChecked());
    }

    TDGDTableSettingsMvModelManager& m_model;
    TTkXMLStyleManager* m_styles;
    TView* m_view;
    TMvEndless* m_grid;
    QLabel* m_caption = nullptr;
    // Does not own the controls: they are children of the detail panel and are deleted with it.
    std::vector<TMvBoundControl*> m_detail;
    TMvMemo* m_headerMemo = nullptr;
    TStrMvComboBox* m_headerFont = nullptr;
    TStrMvComboBox* m_headerCell = nullptr;
    TMvCheckBox* m_headerRight = nullptr;
    TMvCheckBox* m_useHeader = nullptr;
    TMvCheckBox* m_useAdvancedHeader = nullptr;
    QPushButton* m_advanced = nullptr;
    // As a member, the timer is destroyed before the base class deletes the child widgets, so no
    // tick can reach a deleted control.
    QTimer m_idle;
    int m_shown = 1;
};

// Lists the header rows on the left and the columns of one row on the right. Choosing a row
// rebinds the right side to another place in the model, so edits land there at once and Cancel
// depends on the caller's snapshot.
class TableAdvancedHeaderForm : public QDialog
{
public:
    TableAdvancedHeaderForm(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles)
        : m_model(model), m_view(new TView(this))
    {
        setObjectName(QStringLiteral("DGDTableAdvancedHeaderGuideForm"));
        setWindowTitle(QStringLiteral("Advanced header settings"));
        resize(634, 349);
        m_view->SetModelManager(&model);
        auto* layout = new QHBoxLayout(this);
        auto* left = new QVBoxLayout;
        m_rows = new TMvEndless(this);
        m_rows->setObjectName(QStringLiteral("RowMvEndless"));
        // Adds a read-only integer column to the row grid. The total width is built separately
        // below because it needs a float edit.
        const auto rowColumn = [this](const QString& caption, const QString& name, int width) {
            auto* edit = new TIntMvEdit(m_rows);
            edit->setReadOnly(true);
            edit->SetAddress(QStringLiteral("base/advancedRows/") + name);
            m_rows->Columns().Add(std::make_unique<TMvEndlessColumn>(caption, width, Qt::AlignLeft, edit));
        };
        rowColumn(QStringLiteral("Header row"), QStringLiteral("row"), 70);
        rowColumn(QStringLiteral("Columns"), QStringLiteral("columns"), 60);
        auto* total = new TFloatMvEdit(m_rows);
        total->setReadOnly(true);
        total->SetAddress(QStringLiteral("base/advancedRows/width"));
        m_rows->Columns().Add(std::make_unique<TMvEndlessColumn>(QStringLiteral("Total width"), 70, Qt::AlignLeft, total));
        m_rows->SetAddress(QStringLiteral("base/advancedRows"));
        left->addWidget(m_rows);
        auto* buttons = new QHBoxLayout;
        auto* add = new QPushButton(QStringLiteral("Add"), this);
        auto* insert = new QPushButton(QStringLiteral("Insert"), this);
        auto* remove = new QPushButton(QStringLiteral("Delete"), this);
        buttons->addWidget(add);
        buttons->addWidget(insert);
        buttons->addWidget(remove);
        left->addLayout(buttons);
        layout->addLayout(left);
        auto* right = new QVBoxLayout;
        m_caption = new QLabel(this);
        QFont bold = m_caption->font();
        bold.setBold(true);
        m_caption->setFont(bold);
        right->addWidget(m_caption);
        auto* countRow = new QHBoxLayout;
        countRow->addWidget(new QLabel(QStringLiteral("Number of columns:"), this));
        m_count = new TIntMvComboBox(this);
        // Offers 1 to 10 columns, with the number stored as item data beside its text.
        for (int i = 1; i <= 10; ++i)
            m_count->addItem(QString::number(i), i);
        countRow->addWidget(m_count);
        right->addLayout(countRow);
        m_columns = new TMvEndless(this);
        m_columns->setObjectName(QStringLiteral("ColumnsMvEndless"));
        // The order is shared with the captions below and with the field names in ShowRow; all
        // three lists have to change together. The controls have no address until ShowRow gives
        // them one.
        m_columnControls = {new TIntMvEdit(m_columns), new TFloatMvEdit(m_columns), new TStrMvEdit(m_columns),
                            new TMvCheckBox(m_columns),
                            TableGuideStyleBox(m_columns, TableGuideStyleNames(styles, false)),
                            TableGuideStyleBox(m_columns, TableGuideStyleNames(styles, true))};
        const QString captions[] = {QStringLiteral("Column"), QStringLiteral("Width (cm)"), QStringLiteral("Text"),
                                    QStringLiteral("Right align"), QStringLiteral("Font style"), QStringLiteral("Cell style")};
        for (size_t i = 0; i < m_columnControls.size(); ++i) {
            // The list keeps the controls by their binding type, while a grid column takes a
            // widget, hence the cast back.
            m_columns->Columns().Add(std::make_unique<TMvEndlessColumn>(captions[i], 80, Qt::AlignLeft,
                                                                        dynamic_cast<QWidget*>(m_columnControls[i])));
        }
        right->addWidget(m_columns, 1);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        right->addWidget(box);
        layout->addLayout(right, 1);
        connect(add, &QPushButton::clicked, this, [this] {
            m_model.AppendAdvancedRow();
            // The new row is the last one, so the count is also its number, counted from 1.
            ShowRow(m_model.GetAdvancedRowCount());
        });
        connect(insert, &QPushButton::clicked, this, [this] {
            // Converts the shown number to a zero-based index: with row 2 shown, index 1 is passed
            // and row 2 is shown again. With no rows yet and m_shown at 1, the index is 0.
            m_model.InsertAdvancedRow(std::max(m_shown, 1) - 1);
            ShowRow(m_shown);
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            m_model.DeleteAdvancedRow(m_shown - 1);
            ShowRow(m_shown);
        });
        m_rows->OnChange = [this](QObject*) { ShowRow(m_rows->ModelRowNumber(m_rows->Row())); };
        m_rows->BindColumnEditors(m_view);
        ShowRow(1);
    }

    // Binds the right side to row n, counted from 1; a number outside the range shows row 1. For
    // row 2 the count box gets "base/rowColumns[2]/columnCount" and the width editor
    // "base/rowColumns[2]/columnData/width".
    void ShowRow(int n)
    {
        const int count = m_model.GetAdvancedRowCount();
        if (count == 0) {
            m_caption->clear();
            m_count->SetAddress(QString());
            m_columns->SetAddress(QString());
            m_columns->BindColumnEditors(m_view);
            return;
        }
        if (n < 1 || n > count)
            n = 1;
        m_shown = n;
        m_caption->setText(QStringLiteral("Header row %1").arg(n));
        m_count->SetAddress(QStringLiteral("base/rowColumns[%1]/columnCount").arg(n));
        const QString data = QStringLiteral("base/rowColumns[%1]/columnData").arg(n);
        const char* const names[] = {"col", "width", "text", "rightAligned", "fontStyle", "cellStyle"};
        for (size_t i = 0; i < m_columnControls.size(); ++i)
            m_columnControls[i]->SetAddress(data + u'/' + QLatin1String(names[i]));
        m_columns->SetAddress(data);
        // Comes last because the addresses of the editors and of the grid have just changed;
        // binding earlier would still use those of the previous row.
        m_columns->BindColumnEditors(m_view);
    }

private:
    TDGDTableSettingsMvModelManager& m_model;
    TView* m_view;
    TMvEndless* m_rows;
    TMvEndless* m_columns;
    QLabel* m_caption;
    TIntMvComboBox* m_count;
    std::vector<TMvBoundControl*> m_columnControls;
    int m_shown = 1;
};

} // namespace

// Returns true for OK alone; Cancel and closing the window both restore the model. The snapshot is
// declared before the form so that it predates any edit, and the form still exists while the model
// is restored.
bool ExecuteTableGuide(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles)
{
    TableGuideUndo undo(model);
    TableGuideForm form(model, styles);
    const bool ok = form.exec() == QDialog::Accepted;
    if (!ok)
        undo.Restore();
    return ok;
}

// Takes its own snapshot, which includes what the outer guide has changed so far. If a column was
// added there and a header row is deleted here, cancelling brings back the row and keeps the
// column.
bool ExecuteAdvancedHeaderGuide(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles)
{
    TableGuideUndo undo(model);
    TableAdvancedHeaderForm form(model, styles);
    const bool ok = form.exec() == QDialog::Accepted;
    if (!ok)
        undo.Restore();
    return ok;
}

// Renders the settings in a real table editor on a throwaway document, so the caller's document is
// not involved. The model is just read, since ApplyGuideModel takes it as const.
void ShowTableGuidePreview(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles)
{
    // Declared before the stream so that it is destroyed after it: the directory holding the
    // stream's file exists for as long as the stream does, and is then removed.
    QTemporaryDir dir;
    TDGDStream stream(QString(), styles, false, false, dir.filePath(QStringLiteral("preview.dgd")));
    auto* node = dynamic_cast<TTreeNodeXMLTableData*>(stream.Root()->AddNewNode(1, QStringLiteral("temp")));
    // Created after the stream, so it is destroyed first and takes the embedded table editor with
    // it while the stream that editor uses is still alive.
    QDialog form;
    form.setObjectName(QStringLiteral("DGDTableguidePreviewForm"));
    form.setWindowTitle(QStringLiteral("Preview"));
    form.resize(711, 372);
    auto* layout = new QVBoxLayout(&form);
    auto* table = new TDGDTableNode(&form);
    layout->addWidget(table, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), &form);
    layout->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, &form, &QDialog::accept);
    // Load comes first because it attaches the temporary node to the frame that ApplyGuideModel
    // then fills. Passing the caller's style manager lets the style names chosen in the guide be
    // looked up among the same styles.
    table->Load(node, {}, 1, &stream, stream.Root()->FieldFormatManager(), styles);
    table->Frame()->ApplyGuideModel(model);
    // The result is ignored and the table is not read back, so anything typed into the preview
    // leaves the guide's settings unchanged.
    form.exec();
}
