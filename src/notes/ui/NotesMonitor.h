#pragma once

#include "framework/ui/ProtoMonitor.h"
#include "group/VnDocumentNavigator.h"

#include <QStyledItemDelegate>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TConsolidatedDataVantrolNoteFieldXml;
class TConsolidatedDataVantrolNoteXml;
class TFieldNoteHintWindow;
class TNoNoteManager;
class TNoValorFrame;
class TXmlObject;

// The navigation place of the note tables: kind 2 the notes table, 3 the cash-flow table.
class TNoteTableDocumentNavigator : public TVnBaseDocumentNavigator
{
public:
    TNoteTableDocumentNavigator(int rootId, QString actionName, std::uint8_t kind);
    std::uint8_t Kind() const { return m_kind; }
    bool IsSameAs(TVnBaseDocumentNavigator* other) override;

private:
    std::uint8_t m_kind;
};

// "Noter" and "Kontantstrøm": one group note at a time as a tree of its groups and fields, with an
// amount column per company, the elimination the user types and the sum. The chooser of notes is
// shown in notes mode only; the cash-flow table shows the cash-flow note alone.
class TNoNotesMonitor : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 29;
    TNoNotesMonitor(QWidget* owner, TNoNoteManager* manager);
    TNoNotesMonitor(QWidget* owner, TNoNoteManager* manager, TProtoMonitor* parentMonitor, QWidget* host);
    ~TNoNotesMonitor() override;

    virtual void SetManager(TNoNoteManager* manager);
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    int MonitorClass() override { return kMonitorClass; }
    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;

    TNoNoteManager* Manager() const { return m_manager; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QComboBox* NoteComboBox() const { return m_noteCombo; }
    QTreeWidget* TreeList() const { return m_tree; }
    TNoValorFrame* ValorFrame() const { return m_valor; }
    QAction* ConnectionsAction() const { return m_connectionsAction; }
    QAction* FieldNoteAction() const { return m_fieldNoteAction; }
    QMenu* PopupMenu() const { return m_popup; }
    TFieldNoteHintWindow* HintWindow() const { return m_hint; }
    int EliminationColumn() const;
    int SumColumn() const { return EliminationColumn() + 1; }
    // The object a row shows: a group or a group-note field.
    static TXmlObject* RowObject(const QTreeWidgetItem* item);
    static TConsolidatedDataVantrolNoteFieldXml* RowField(const QTreeWidgetItem* item);
    // The text a cell shows: the name, or the amount in the manager's unit (nothing for 0).
    QString CellText(const QTreeWidgetItem* item, int column) const;
    QString AmountText(const TConsolidatedDataVantrolNoteFieldXml* field, int column) const;

    void ConnectionsActionExecute();
    void ConnectionsActionUpdate();
    void FieldNoteActionExecute();
    void NoteComboBoxChange(int index);
    // The end of an edit of the elimination cell: the typed text becomes the elimination.
    void TreeListEdited(TConsolidatedDataVantrolNoteFieldXml* field, const QString& text);
    // A right click on a cell; true when the menu was offered (elimination cells only).
    bool TreeListContextPopup(const QPoint& viewportPos, bool exec = true);
    void TreeListMouseMove(const QPoint& viewportPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Create();
    void BuildCompanyColumns();
    void FillNoteComboBox();
    void FillTree();
    void AddRows(const TXmlObject& container, QTreeWidgetItem* parent);

    TNoNoteManager* m_manager = nullptr;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_noteCombo = nullptr;
    TNoValorFrame* m_valor = nullptr;
    QWidget* m_bandBar = nullptr;
    QTreeWidget* m_tree = nullptr;
    QAction* m_connectionsAction = nullptr;
    QAction* m_fieldNoteAction = nullptr;
    QMenu* m_popup = nullptr;
    TFieldNoteHintWindow* m_hint = nullptr;
    bool m_filling = false;
};

// Paints every cell of the notes table and offers the editor of the elimination cells.
class TNoNotesCellDelegate : public QStyledItemDelegate
{
public:
    explicit TNoNotesCellDelegate(TNoNotesMonitor& monitor);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TNoNotesMonitor& m_monitor;
};

// A typed amount: blanks (also non-breaking) and thousand separators left out, "," or "." as the
// decimal separator; false when it is no number.
bool NoteTableParseAmount(const QString& text, double& value);
