// The cash-flow layout editor's document, details and commands.
#include "group/GroupRoot.h"
#include "group/VnRowManager.h"
#include "group/VnShellHooks.h"
#include "platform/ComponentStreamObjects.h"
#include "platform/Messages.h"
#include "tables/CashFlowDocumentNavigators.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/CfRowList.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

namespace {
// Command numbers that HandleCommand compares with the low 16 bits of WParam and turns into a
// copy, cut or paste in the focused widget.
constexpr int kCfEditorCopy = 5243;
constexpr int kCfEditorCut = 5244;
constexpr int kCfEditorPaste = 5245;

// The cast gives null for a null widget and for one of another class. Apart from the caption
// edits, the results are used unchecked below, so a control name passed here must belong to a
// control of the class asked for.
template <class T>
T* As(QWidget* widget)
{
    return qobject_cast<T*>(widget);
}

// A caption too long for its edit shows its beginning, as it is read.
void ShowText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text to its tail; false
    // moves the cursor without selecting.
    edit->home(false);
}

// The kinds whose pages hold link controls. LinkPrefix relies on this test having been made.
bool IsLinkKind(int kind)
{
    return kind == kCfImport || kind == kCfDifference;
}

// Yields "Difference" for whatever is not kCfImport, so callers either test IsLinkKind first or
// loop over just the two link kinds. The prefix completes a control name: kCfImport with "RowEdit"
// gives "ImportRowEdit".
QString LinkPrefix(int kind)
{
    return kind == kCfImport ? QStringLiteral("Import") : QStringLiteral("Difference");
}

// Kinds that have no caption edit give an empty name, which is why ShowDetails and Apply test the
// edit for null before they use it.
QString CaptionControlOf(int kind)
{
    switch (kind) {
    case kCfHeader: return QStringLiteral("HeaderCaption");
    case kCfSum: return QStringLiteral("SumCaption");
    case kCfTotalSum: return QStringLiteral("TotalSumCaption");
    case kCfCollection: return QStringLiteral("CollectionCaption");
    case kCfAmount: return QStringLiteral("AmountCaption");
    case kCfImport: return QStringLiteral("ImportCaption");
    case kCfDifference: return QStringLiteral("DifferenceCaption");
    default: return QString();
    }
}
} // namespace

// m_layout points at the layout the document hands out, so the two are set and cleared together. A
// null document clears the pointers and the group and goes no further.
void TCashFlowRMForm::ShowDocument(TVnCashFlowRMDoc* document)
{
    m_document = document;
    m_layout = document ? &document->Layout() : nullptr;
    SetGroup(document);
    if (!document)
        return;
    // A layout just read has not calculated yet: the list shows current amounts.
    m_layout->BeginUpdate();
    m_layout->EndUpdate();
    // Marks selection changes made by the code itself. RefreshList puts back the value it found,
    // so the flag is still set when SetCurrentIndex runs.
    m_showing = true;
    RefreshList();
    const int selected = document->SelectedRow();
    // A document without a selected row (-1) starts at row 0; in an empty list SetCurrentIndex
    // turns that 0 into no current row.
    SetCurrentIndex(selected < 0 ? 0 : selected);
    m_showing = false;
    SetAmountEdge();
    // Called outright, because the view reports no change when the new document's row has the same
    // index as the current one.
    ShowDetails();
    // The button ids are the scale values; a scale without a button leaves the group as it was.
    if (QAbstractButton* scale = m_scaleGroup->button(m_layout->ValueScale()))
        scale->setChecked(true);
    if (IGroupRoot* root = document->GroupRoot())
        AddToNavigationHistory(
            std::make_unique<TCashFlowRMDocumentNavigator>(root->RootId(), QStringLiteral("ShowCashflowAction")));
    UpdateActions();
}

// The current row is handed to the outgoing document before ShowDocument switches m_document. That
// document is touched only while it is still this form's group. A group of another class becomes
// null in the cast and is shown as no document.
void TCashFlowRMForm::Replace(TProtoGroup* document, std::intptr_t)
{
    if (m_document && Group() == m_document)
        m_document->SetSelectedRowFromView(CurrentIndex());
    ShowDocument(dynamic_cast<TVnCashFlowRMDoc*>(document));
    show();
}

// Shows the form without a modal loop and returns at once, so 0 says nothing about what the user
// did.
int TCashFlowRMForm::Exec(QWidget*)
{
    show();
    return 0;
}

// The field boxes are filled at each showing, after ShowDetails has already run from Replace; the
// deferred selection in ShowDetails depends on that order.
void TCashFlowRMForm::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    FillFieldBoxes();
    UpdateTypeBox();
    FitList();
    SetAmountEdge();
    m_list->setFocus();
}

void TCashFlowRMForm::resizeEvent(QResizeEvent* event)
{
    TProtoMonitor::resizeEvent(event);
    SetAmountEdge();
}

// The viewport can change width while the form does not, for instance when the vertical bar
// appears. The event still goes on to the base class.
bool TCashFlowRMForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_list && watched == m_list->viewport())
        SetAmountEdge();
    return TProtoMonitor::eventFilter(watched, event);
}

// Keeps the panel wide enough for the row width the layout reports. The bar's size hint is counted
// even while the bar is hidden, so the amounts are not cut when it appears.
void TCashFlowRMForm::FitList()
{
    if (!m_layout)
        return;
    // The row stands two pixels in from the list's edge, its amount a pixel before the edge; the
    // list's bar and frame come on top.
    const int rows = m_layout->EditorRowWidth(m_list->font()) + 4 + m_list->verticalScrollBar()->sizeHint().width()
                     + 2 * m_list->frameWidth();
    // With a row width of 300, a bar of 17 and a frame of 1, rows is 300 + 4 + 17 + 2 = 323; a
    // larger size hint of the panel wins.
    m_listPanel->setMinimumWidth(qMax(rows, m_listPanel->minimumSizeHint().width()));
}

// Tells the layout where amounts end, one pixel inside the viewport: a width of 250 gives 249. The
// repaint is needed because rows already drawn used the old edge.
void TCashFlowRMForm::SetAmountEdge()
{
    if (m_layout)
        m_layout->SetAmountRight(m_list->viewport()->width() - 1);
    m_list->viewport()->update();
}

// -1 stands for no current row, and SelectedRow passes it on to GetVisibleRow as it is.
int TCashFlowRMForm::CurrentIndex() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// An index outside the list clears the current row; it is not moved to the nearest one.
void TCashFlowRMForm::SetCurrentIndex(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        m_list->setCurrentIndex(QModelIndex());
    else
        m_list->setCurrentIndex(m_model->index(index, 0));
}

// A model reset makes the view drop its current index, so it is read first and set again
// afterwards. With row 7 current and 5 rows left, row 4 becomes current; with none left the result
// is -1, which clears it.
void TCashFlowRMForm::RefreshList()
{
    const int current = CurrentIndex();
    const bool showing = m_showing;
    m_showing = true;
    m_model->Reset();
    SetCurrentIndex(std::min(current, m_model->rowCount() - 1));
    // Restored, not set to false, since ShowDocument calls this with the flag already raised.
    m_showing = showing;
    FitList();
    m_list->viewport()->update();
}

TRMRow* TCashFlowRMForm::SelectedRow() const
{
    return m_layout ? m_layout->GetVisibleRow(CurrentIndex()) : nullptr;
}

QLineEdit* TCashFlowRMForm::CaptionEditOf(int kind) const
{
    return As<QLineEdit>(Control(CaptionControlOf(kind)));
}

// Loads the selected row into the page for its kind and marks the details as unchanged. Whatever
// was typed but not applied is overwritten, and Undo relies on that.
void TCashFlowRMForm::ShowDetails()
{
    m_chosenRow = nullptr;
    TRMRow* row = SelectedRow();
    const int kind = row ? row->RowType() : kCfCustom;
    const auto page = m_pageOf.find(kind);
    // A kind without a page of its own falls back to entry -1. That entry must exist, because
    // operator[] would otherwise insert an empty one.
    m_pages->setCurrentWidget(page != m_pageOf.end() ? page->second : m_pageOf[-1]);
    // The row needs no null test: no row means kCfCustom, for which CaptionControlOf names no
    // control.
    if (QLineEdit* caption = CaptionEditOf(kind))
        ShowText(caption, row->Caption());
    if (auto* amount = dynamic_cast<TVnAmountCfRow*>(row))
        As<QLineEdit>(Control(QStringLiteral("UbEdit")))->setText(UbValueText(amount->SignedUB()));
    // The cast gives access to the link and the kind says whether the page has link controls; both
    // must hold.
    if (auto* import = dynamic_cast<TVnImportCfRow*>(row); import && IsLinkKind(kind)) {
        const QString prefix = LinkPrefix(kind);
        As<QCheckBox>(Control(prefix + QStringLiteral("SignCheck")))->setChecked(import->ChangeSign());
        if (kind == kCfImport)
            As<QCheckBox>(Control(QStringLiteral("ImportIbCheck")))->setChecked(import->SwitchUbAndIb());
        // A field link without a field is shown as a row link: a nonzero mode with index 3 checks
        // the field button, the same mode with index -1 checks the row button.
        const bool toRow = import->LinkMode() == 0 || import->VifIndex() == -1;
        As<QRadioButton>(Control(prefix + QStringLiteral("LinkRowRadio")))->setChecked(toRow);
        As<QRadioButton>(Control(prefix + QStringLiteral("LinkFieldRadio")))->setChecked(!toRow);
        // Starts as the present link, so that Apply writes the same row back when the user changes
        // something else.
        m_chosenRow = import->LinkedRow();
        ShowText(As<QLineEdit>(Control(prefix + QStringLiteral("RowEdit"))),
                 m_chosenRow ? m_chosenRow->Caption() : QString());
        // The drop-down takes its selection once it is filled.
        QComboBox* fields = As<QComboBox>(Control(prefix + QStringLiteral("FieldBox")));
        // Replace calls ShowDetails before show(), and it is showEvent that fills the box, so an
        // index set now would be lost on an empty box. The zero timer fires once the event loop
        // runs again. The box is the timer's context, which drops the call if the box is
        // destroyed, and the index is captured by value so the row is not needed then.
        QTimer::singleShot(0, fields, [fields, index = import->VifIndex()] { fields->setCurrentIndex(index); });
        LinkSideChosen();
    }
    // Comes last, so that a change mark raised while the controls were being filled does not
    // remain.
    Control(QStringLiteral("ApplyButton"))->setEnabled(false);
    Control(QStringLiteral("UndoButton"))->setEnabled(false);
    m_changed = false;
}

void TCashFlowRMForm::SetChanged()
{
    m_changed = true;
    Control(QStringLiteral("ApplyButton"))->setEnabled(true);
    Control(QStringLiteral("UndoButton"))->setEnabled(true);
}

// Sets both link pages, whichever is in front, so it need not know the selected kind. The row edit
// and its button are enabled together, and the field box is their opposite.
void TCashFlowRMForm::LinkSideChosen()
{
    for (int kind : {kCfImport, kCfDifference}) {
        const QString prefix = LinkPrefix(kind);
        const bool toRow = As<QRadioButton>(Control(prefix + QStringLiteral("LinkRowRadio")))->isChecked();
        Control(prefix + QStringLiteral("RowEdit"))->setEnabled(toRow);
        Control(prefix + QStringLiteral("KopplaButton"))->setEnabled(toRow);
        Control(prefix + QStringLiteral("FieldBox"))->setEnabled(!toRow);
    }
}

// Stores the choice in m_chosenRow and the edit; the row itself keeps its link until Apply.
void TCashFlowRMForm::LinkClicked()
{
    TRMRow* row = SelectedRow();
    if (!row || !IsLinkKind(row->RowType()) || !m_layout)
        return;
    IGroupRoot* root = m_layout->GroupRoot();
    // When this callable is set, it takes the place of the modal dialog.
    if (ChooseRowDialog) {
        m_chosenRow = ChooseRowDialog(root);
    } else {
        const TGetRmRow rows(root);
        TGetRmRowForm dialog(rows, this);
        // Cancelling also discards an earlier choice: the edit is emptied and Apply then meets a
        // null m_chosenRow.
        m_chosenRow = dialog.exec() == QDialog::Accepted ? dialog.SelectedRow() : nullptr;
    }
    ShowText(As<QLineEdit>(Control(LinkPrefix(row->RowType()) + QStringLiteral("RowEdit"))),
             m_chosenRow ? m_chosenRow->Caption() : QString());
    SetChanged();
}

// Writes the details into the selected row within one InUpdate call. Without a pending change, a
// row or a layout it does nothing.
void TCashFlowRMForm::Apply()
{
    TRMRow* row = SelectedRow();
    if (!m_changed || !row || !m_layout)
        return;
    const int kind = row->RowType();
    // What the layout keeps of the row, to tell whether applying changed it.
    const QByteArray stored = vn::ComponentWriter().WriteBinary(*row);
    m_layout->InUpdate([&]() -> TRMRow* {
        if (QLineEdit* caption = CaptionEditOf(kind))
            row->SetCaption(caption->text());
        if (auto* amount = dynamic_cast<TVnAmountCfRow*>(row)) {
            const double signedUb = UbTextValue(As<QLineEdit>(Control(QStringLiteral("UbEdit")))->text());
            amount->SetStreamedUB(signedUb);
        }
        auto* import = dynamic_cast<TVnImportCfRow*>(row);
        // Leaves just the lambda: caption and amount are already written, and the comparison below
        // still runs.
        if (!import || !IsLinkKind(kind))
            return nullptr;
        const QString prefix = LinkPrefix(kind);
        import->SetChangeSign(As<QCheckBox>(Control(prefix + QStringLiteral("SignCheck")))->isChecked());
        if (kind == kCfImport)
            import->SetSwitchUbAndIb(As<QCheckBox>(Control(QStringLiteral("ImportIbCheck")))->isChecked());
        // Writes the side whose button is checked; the control of the other side is not read.
        if (As<QRadioButton>(Control(prefix + QStringLiteral("LinkRowRadio")))->isChecked()) {
            // An import row keeps its link when nothing was chosen; a difference row is unlinked.
            if (m_chosenRow || kind == kCfDifference)
                import->LinkRow(m_chosenRow);
        } else {
            import->SetVifIndex(As<QComboBox>(Control(prefix + QStringLiteral("FieldBox")))->currentIndex());
        }
        return nullptr;
    });
    // Comparing the stored form before and after means that a caption typed over and then typed
    // back leaves the document unmodified.
    if (m_document && vn::ComponentWriter().WriteBinary(*row) != stored)
        m_document->SetModified(true);
    m_changed = false;
    Control(QStringLiteral("ApplyButton"))->setEnabled(false);
    Control(QStringLiteral("UndoButton"))->setEnabled(false);
    m_list->viewport()->update();
}

// Edits stay in the controls until Apply, so reading the row again is enough to take them back.
void TCashFlowRMForm::Undo()
{
    ShowDetails();
}

// Marks the document as modified without comparing, since the early return has already ruled out
// an unchanged scale.
void TCashFlowRMForm::ScaleChosen(int scale)
{
    // The scale chosen again changes nothing.
    if (!m_layout || !m_document || m_layout->ValueScale() == scale)
        return;
    m_layout->InUpdate([&]() -> TRMRow* {
        m_layout->SetValueScale(scale);
        return nullptr;
    });
    m_list->viewport()->update();
    m_document->SetModified(true);
}

void TCashFlowRMForm::SwitchChosen(int index)
{
    // The box names this view, so it returns to its own entry whatever was picked; index still
    // holds the choice.
    m_switch->setCurrentIndex(2);
    if (index != kCfIncomeEntryIndex && index != kCfBalanceEntryIndex)
        return;
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->QueueAction(index == kCfIncomeEntryIndex ? QStringLiteral("ShowIncomeRowmanagerAction")
                                                        : QStringLiteral("ShowBalanceRowmanagerAction"));
}

// Entry 1 needs an income layout set to armFunktionsind in a group that is not K3. A missing
// layout, root or income layout gives entry 0.
void TCashFlowRMForm::UpdateTypeBox()
{
    IGroupRoot* root = m_layout ? m_layout->GroupRoot() : nullptr;
    TVnRowManager* income = root ? root->IncomeLayout() : nullptr;
    const bool functionDivided = income && income->AccountingRMSetting() == armFunktionsind && !root->IsK3Group();
    m_typeBox->setCurrentIndex(functionDivided ? 1 : 0);
}

void TCashFlowRMForm::FillFieldBoxes()
{
    if (!m_layout)
        return;
    TCfDuzoController& controller = m_layout->FieldController();
    for (int kind : {kCfImport, kCfDifference}) {
        QComboBox* fields = As<QComboBox>(Control(LinkPrefix(kind) + QStringLiteral("FieldBox")));
        const int current = fields->currentIndex();
        // Item i must remain field i of the controller, because Apply stores the box's index as
        // the row's VifIndex. Sorting or skipping items would link rows to other fields.
        fields->clear();
        for (int i = 0; i < controller.Count(); ++i)
            fields->addItem(controller.Field(i).Name);
        // Clearing drops the selection and the first item added to an empty box becomes current,
        // so the old index is put back, -1 included.
        fields->setCurrentIndex(current);
    }
}

// Has to follow changes of selection and of rows: with 5 visible rows, row 0 cannot move up and
// row 4 cannot move down, and a row with children cannot be deleted.
void TCashFlowRMForm::UpdateActions()
{
    const int index = CurrentIndex();
    const TRMRow* row = SelectedRow();
    const int last = m_layout ? m_layout->VisibleRowCount() - 1 : -1;
    Action(QStringLiteral("AddRowAction"))->setEnabled(row != nullptr);
    Action(QStringLiteral("DeleteRowAction"))->setEnabled(row && !row->HasChildren());
    Action(QStringLiteral("MoveUpAction"))->setEnabled(row && row->CanDrag() && index != 0);
    Action(QStringLiteral("MoveDownAction"))->setEnabled(row && row->CanDrag() && index != last);
}

void TCashFlowRMForm::Notify(TProtoGroup* sender, int event, std::intptr_t)
{
    if (!m_document || sender != m_document)
        return;
    // The document's notifications are off while its event is handled, so calls made back into it
    // do not start another round. The earlier setting is restored below, whether it was on or off.
    const bool notify = m_document->NotifyViews();
    m_document->SetNotifyViews(false);
    switch (event) {
    case kCfLayoutViewReadSelection: m_document->SetSelectedRowFromView(CurrentIndex()); break;
    case kCfLayoutViewSelectRow: {
        if (const int delta = m_document->ScrollDelta(); delta != 0) {
            QScrollBar* bar = m_list->verticalScrollBar();
            // At 10 with a delta of -12 the bar goes to 0. The row count is a loose upper bound,
            // as the bar cuts the value to its own maximum.
            bar->setValue(std::clamp(bar->value() + delta, 0, m_model->rowCount()));
        }
        // Must precede the selection: the document may name a row that has just been added, and
        // SetCurrentIndex rejects an index beyond the rows the model knows.
        RefreshList();
        m_showing = true;
        SetCurrentIndex(m_document->SelectedRow());
        m_showing = false;
        ShowDetails();
        break;
    }
    case kCfLayoutViewRebuild: RefreshList(); break;
    default: break;
    }
    m_document->SetNotifyViews(notify);
    UpdateActions();
}

void TCashFlowRMForm::HandleCommand(TMessage& message)
{
    TProtoMonitor::HandleCommand(message);
    if (message.Msg != kWmCommand)
        return;
    QWidget* focus = QApplication::focusWidget();
    const char* slot = nullptr;
    switch (int(message.WParam & 0xFFFF)) {
    case kCfEditorCopy: slot = "copy"; break;
    case kCfEditorCut: slot = "cut"; break;
    case kCfEditorPaste: slot = "paste"; break;
    default: return;
    }
    // The slot is called by name, so the focused edit's class does not matter, and a widget
    // without such a slot is left alone. Focus in another window is ignored.
    if (focus && isAncestorOf(focus))
        QMetaObject::invokeMethod(focus, slot);
}
