/*
 * Carries out what a host asks of a form view: one-step commands, the history entry of a shown
 * page, the modal dialog that hosts a view, and the factory for the view itself. A command that
 * names a field looks up its control in the view's navigator by the low 16 bits and then activates
 * it, measures it or sends it a command through Execute. Questions about pages and addresses go to
 * the view's bridge instead. A missing control or bridge is not an error: the command then does
 * nothing or answers with zero, false or an empty value. The command objects hold only a reference
 * to the view, so the view must outlive them.
 */
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/Navigator.h"
#include "Engines/DuzoModelManager/ZoomSettings.h"
#include "Engines/DuzoModelManager/ui/DatePickerForm.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/ZoomDlg.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "framework/FieldNotesModelManager.h"
#include "System/Base/ui/ZolViewManager.h"
#include "platform/FormatSettings.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The modal results the view's bridge knows: Cancel undoes the page's changes.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

// TDateTime counts days from 1899-12-30.
const QDate kDateBase(1899, 12, 30);

// Gives null both for a missing control and for one whose GetControl is not a QWidget, so callers
// need a single test.
QWidget* WidgetOf(IDuzoControl* control)
{
    return control ? qobject_cast<QWidget*>(control->GetControl()) : nullptr;
}

} // namespace

void TDuzoViewCommands::GotoField(int field)
{
    // Focus requests still queued for this view are dropped first, or an older one could take the
    // focus away again after this move.
    RemoveOwnerCommandsOf(&m_view, ocAskForFocus);
    // The low half finds the control, while the whole number goes on to ActivateField, so the row
    // is kept: 0x00020005 is field 5 with 2 in the high half.
    IDuzoControl* control = m_view.Navigator().GetControl(field & 0xFFFF);
    // ActivateField can return true and still leave no current control, for instance in a hidden
    // view, so the result alone does not decide.
    if (!control || !m_view.ActivateField(control, field) || !m_view.CurrentControl())
        m_view.FocusFirst();
}

double TDuzoViewCommands::PickDate(int field, double date)
{
    QWidget* widget = WidgetOf(m_view.Navigator().GetControl(field & 0xFFFF));
    if (!widget)
        return 0;
    const QString format = vn::FormatSettings::Current().ShortDateFormat;
    // The cast drops the time of day: 2.75 becomes 2 days after the base, 1900-01-01.
    const QDate preset = kDateBase.addDays(qint64(date));
    // Zero stands for "no date", so the picker then starts with an empty text instead of the base
    // date.
    QString text = date != 0 && preset.isValid() ? preset.toString(format) : QString();
    const QPoint at = widget->mapToGlobal(QPoint(10, widget->height()));
    if (!PickDateText(at.x(), at.y(), text))
        return 0;
    const QDate picked = QDate::fromString(text, format);
    // The text is read back with the format it was written in. A picked 1900-01-01 gives 2.0, the
    // inverse of the step above; text that does not parse gives 0, the same as a cancelled picker.
    return picked.isValid() ? double(kDateBase.daysTo(picked)) : 0;
}

void TDuzoViewCommands::ShowFieldNote(int field)
{
    IDuzoControl* control = m_view.Navigator().GetControl(field & 0xFFFF);
    if (!control)
        control = m_view.CurrentControl();
    if (!control)
        return;
    TShowFieldNoteParam param;
    TDuzoModel* model = m_view.Model();
    // A view without a model, or with a model of another manager type, still shows its note: Mode
    // and the print handlers then keep the defaults of the parameter object.
    const auto manager = model ? std::dynamic_pointer_cast<TDuzoModelManager>(model->GetModelManager()) : nullptr;
    if (manager)
        param.Mode = int(manager->Settings().FieldNotesTransferType);
    TZOLStorageUnit* unit = manager ? manager->GetStorageUnit() : nullptr;
    if (const auto notes = unit ? GetFieldNotesModelManager(*unit, true) : nullptr) {
        param.OnPrint = notes->PrintHandler();
        param.OnPrintHeader = notes->Settings().OnPrintFieldNoteHeader;
    }
    control->Execute(dcShowFieldNote, &param);
}

void TDuzoViewCommands::SendToCurrent(quint8 command)
{
    if (IDuzoControl* control = m_view.CurrentControl())
        control->Execute(command, nullptr);
}

void TDuzoViewCommands::DeleteKey() { SendToCurrent(dcDeleteKey); }
void TDuzoViewCommands::InsertKey() { SendToCurrent(dcInsertKey); }
void TDuzoViewCommands::EditField() { SendToCurrent(dcEditField); }

// Without a bridge the result is 0 and the address is left as the caller passed it.
int TDuzoViewCommands::GetCurrentField(IDuzoAddressPtr& address)
{
    return m_view.Bridge() ? m_view.Bridge()->GetCurrentField(address) : 0;
}

void TDuzoViewCommands::GetCurrentFormId(IDuzoAddressPtr& address, QString& id)
{
    if (m_view.Bridge())
        m_view.Bridge()->GetCurrentFormId(address, id);
}

void TDuzoViewCommands::GetPageAddress(IDuzoAddressPtr& address, QString& key)
{
    if (m_view.Bridge())
        m_view.Bridge()->GetPageAddress(address, key);
}

int TDuzoViewCommands::GetPageNo()
{
    return m_view.Bridge() ? m_view.Bridge()->GetPageNo() : 0;
}

// The rectangle is in global screen coordinates; a field without a widget gives an empty one at
// the origin.
QRect TDuzoViewCommands::GetFieldScreenRect(int field)
{
    QWidget* widget = WidgetOf(m_view.Navigator().GetControl(field & 0xFFFF));
    return widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect(0, 0, 0, 0);
}

QString TDuzoViewCommands::GetHelpTopic()
{
    return m_view.Proxy() ? m_view.Proxy()->HelpTopicId() : QString();
}

// A command that no control on the page carries counts as disabled.
bool TDuzoViewCommands::IsCommandEnabled(int command)
{
    IDuzoControl* control = m_view.Navigator().FindByCommand(command);
    return control && control->Execute(dcQueryEnabled, nullptr) != 0;
}

bool TDuzoViewCommands::IsEditing()
{
    return m_view.CurrentControl() && m_view.CurrentControl()->Execute(dcIsEditing, nullptr) != 0;
}

// Without a bridge neither flag is written, so callers set both before the call, as
// UpdatePageButtons does.
void TDuzoViewCommands::GetPageButtonsState(bool& back, bool& forward)
{
    if (m_view.Bridge())
        m_view.Bridge()->GetPageButtonsState(back, forward);
}

void TDuzoViewCommands::CommitEdit() { m_view.CommitEdit(); }

void TDuzoViewCommands::FirstPage()
{
    m_view.GotoFirstPage();
    // Runs even when no page change took place, so the focus goes to the first field in either
    // case.
    m_view.FocusFirst();
}

void TDuzoViewCommands::LastPage()
{
    m_view.GotoLastPage();
    m_view.FocusFirst();
}

void TDuzoViewCommands::Zoom()
{
    if (!RunZoomDialog(zmDraft, &m_view))
        return;
    // The scale is worked out only while a page is loaded, in ScalePage. Leaving the page and
    // showing the same number again is what makes the new zoom take effect.
    m_view.LeaveCurrentPage();
    m_view.ShowPage(m_view.PageNo());
}

void TDuzoViewCommands::SetEndlessHeader(int field, const QString& text)
{
    if (IDuzoControl* control = m_view.Navigator().GetControl(field & 0xFFFF)) {
        TSetEndlessHeaderParam param;
        param.Text = text;
        // Position keeps the high half of the number too, although only the low half chose the
        // control.
        param.Position = field;
        control->Execute(dcSetEndlessHeader, &param);
    }
}

void TDuzoViewCommands::ClickCommand(int command)
{
    // The click is queued rather than executed here, so the caller gets control back before the
    // control acts on it.
    if (IDuzoControl* control = m_view.Navigator().FindByCommand(command))
        QueueControlCommand(control, dcClick, nullptr);
}

void TDuzoViewCommands::StepPage(bool forward) { m_view.StepPage(forward); }
void TDuzoViewCommands::ToggleBrowseMode() { m_view.Navigator().ToggleBrowseMode(); }

void TDuzoViewCommands::ToggleIdentMode()
{
    m_view.Navigator().ToggleIdentMode();
    // The title carries the page key while ident mode is on, so it must be rebuilt after each
    // toggle.
    m_view.UpdateTitle();
}

// ---- the older protocol ----

void TDuzoViewFeCommands::Send(int field, quint8 command, TObject* param)
{
    // A field without a control on the page drops the command silently.
    if (IDuzoControl* control = m_view.Navigator().GetControl(field & 0xFFFF))
        control->Execute(command, param);
}

void TDuzoViewFeCommands::GotoCell(int cell)
{
    // The cell number serves twice: Send takes its low half to find the control, and the control
    // receives the whole number with the row in the high half.
    TIntegerObject position(cell);
    Send(cell, dcGotoCell, &position);
}

void TDuzoViewFeCommands::ScrollToRow(int cell)
{
    TIntegerObject position(cell);
    Send(cell, dcScrollToRow, &position);
}

void TDuzoViewFeCommands::RefreshField(int field)
{
    TIntegerObject number(field);
    Send(field, dcRefreshValue, &number);
    // The shared editor must not keep showing the value it had before.
    if (auto* editor = dynamic_cast<TFieldFlyWeight*>(m_view.FlyWeight(fwField)))
        if (m_view.Navigator().GetControl(field & 0xFFFF) == m_view.CurrentControl())
            editor->Release();
}

void TDuzoViewFeCommands::SetFieldVisible(int field, bool visible)
{
    TSetFieldVisibleParam param(field, visible);
    Send(field, dcSetFieldVisible, &param);
}

void TDuzoViewFeCommands::RefreshAll()
{
    m_view.Navigator().RefreshAll();
    if (m_view.Proxy())
        m_view.Proxy()->SetLayoutPending();
}

void TDuzoViewFeCommands::RebuildTabs() { m_view.RebuildTabs(); }

void TDuzoViewFeCommands::FindCurrentField()
{
    if (m_view.Bridge())
        m_view.Bridge()->FindField();
}

// ---- history entry ----

TDuzoViewNavigator::TDuzoViewNavigator(TDuzoModel& model, const TDuzoViewOptions& options, int page)
    : m_manager(std::dynamic_pointer_cast<TDuzoModelManager>(model.GetModelManager())),
      m_address(model.Address() ? model.Address()->GetAsString() : QString()), m_root(model.RootId()),
      m_formId(model.FormId()), m_instance(model.Instance()), m_options(options.Clone())
{
    // The page is written into the cloned options, so those of the caller keep their own start
    // page.
    m_options->StartPage = page;
}

bool TDuzoViewNavigator::IsValid()
{
    // The entry holds the manager weakly and does not keep it alive; once the manager is gone, the
    // entry is invalid.
    const auto manager = m_manager.lock();
    return manager && TDuzoForms::FormExists(manager->Package(), m_root, m_formId, m_instance);
}

bool TDuzoViewNavigator::IsSamePlace(TViewNavigator* other)
{
    auto* same = dynamic_cast<TDuzoViewNavigator*>(other);
    // The start page is part of the comparison, so two pages of the same form instance are two
    // places in the history.
    return same && same->m_address == m_address && same->m_root == m_root && same->m_formId == m_formId
           && same->m_instance == m_instance && same->m_options->StartPage == m_options->StartPage;
}

void TDuzoViewNavigator::Navigate(TZOLViewManager* viewManager)
{
    const auto manager = m_manager.lock();
    if (!manager || !viewManager)
        return;
    const auto model = manager->GetModel(m_formId, m_instance);
    // Showing works on a copy, so changes made to these options leave the stored entry fit for
    // another visit.
    const auto options = m_options->Clone();
    viewManager->ShowModelView(model, options.get());
}

// ---- modal host ----

TDuzoViewModalForm::TDuzoViewModalForm(QWidget* parent) : QDialog(parent)
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(428, 295);
    ZOLViewManager = new TZOLViewManager(this);
    ZOLViewManager->setObjectName(QStringLiteral("ZOLViewManager"));
    // This is how a closing view ends the dialog: its result becomes the dialog's result.
    ZOLViewManager->OnCloseModal = [this](TZOLViewManager*, int result) { done(result); };
    ZOLViewManager->OnUpdateTitle = [this](TZOLViewManager*, const QString& title) { setWindowTitle(title); };
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setVisible(false);
    // OK does not accept the dialog itself. It closes the view with kModalOk, and OnCloseModal
    // then calls done.
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] { ZOLViewManager->CloseActiveView(kModalOk); });
    connect(Buttons, &QDialogButtonBox::rejected, this, &TDuzoViewModalForm::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ZOLViewManager, 1);
    layout->addWidget(Buttons);
}

// Sizing waits until the dialog is shown, because it needs the active view, its button setting and
// the window frame.
void TDuzoViewModalForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    auto* view = qobject_cast<TDuzoView*>(ZOLViewManager->GetActiveView());
    if (!view)
        return;
    const bool buttons = view->Proxy() && view->Proxy()->ModalPanelButtons() != TFormProxy::mpbNone;
    Buttons->setVisible(buttons);
    const QSize client = view->FitSize(2, buttons ? Buttons->sizeHint().height() : 0);
    const QScreen* shown = screen();
    if (!shown) {
        resize(client);
        return;
    }
    // FitFormSize reckons with the outer size while resize takes the inner one, so the frame is
    // added there and taken off again below.
    const QSize frame = frameGeometry().size() - geometry().size();
    bool scrolls = false;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    resize(FitFormSize(client, frame, shown->availableGeometry(), bar, scrolls) - frame);
    // A page that fits does not scroll at all.
    const Qt::ScrollBarPolicy policy = scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (TFormProxy* proxy = view->Proxy()) {
        proxy->setHorizontalScrollBarPolicy(policy);
        proxy->setVerticalScrollBarPolicy(policy);
    }
}

QSize FitFormSize(QSize client, QSize frame, const QRect& workArea, int scrollBarWidth, bool& scrolls)
{
    const QSize wanted = client + frame;
    const QSize room(workArea.width(), workArea.height() - 60);
    scrolls = wanted.width() > room.width() || wanted.height() > room.height();
    if (!scrolls)
        return wanted;
    QSize size = wanted.boundedTo(room);
    // Example: a client of 800x1200 with a frame of 16x39 wants 816x1239. In a work area of
    // 1920x1040 the room is 1920x980, so the height is cut to 980 and a bar of 17 widens the
    // window to 833.
    if (wanted.height() > room.height())
        size.setWidth(qMin(size.width() + scrollBarWidth, workArea.width()));
    return size;
}

bool TDuzoViewModalForm::focusNextPrevChild(bool)
{
    // Tab belongs to the page's own navigation.
    return false;
}

void TDuzoViewModalForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        // As focusNextPrevChild refuses to move the focus, Tab arrives here like the arrow keys,
        // and ignoring them keeps the dialog from using them. Escape takes the default branch,
        // where QDialog calls reject.
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TDuzoViewModalForm::reject()
{
    // Cancel ends the view first: its bridge restores the values of the modal page.
    if (ZOLViewManager->CurrentView())
        ZOLViewManager->CloseActiveView(kModalCancel);
    // Closing the view may already have ended the dialog through OnCloseModal, with kModalCancel
    // as result. Only a dialog still on screen is rejected here, so it does not finish twice.
    if (isVisible())
        QDialog::reject();
}

void InstallDuzoViewFactory()
{
    TDuzoViewFactory factory;
    factory.CreateView = [](TZOLViewManager* viewManager, const std::shared_ptr<IZOLModel>&, TObject*,
                            IZOLView* currentView) -> IZOLView* {
        // A form view that is already shown is reused for the next model; any other kind of view,
        // or none, leads to a new one owned by the view manager.
        if (auto* view = dynamic_cast<TDuzoView*>(currentView))
            return view;
        return new TDuzoView(viewManager);
    };
    SetDuzoViewFactory(std::move(factory));
}

#include "moc_DuzoViewCommands.cpp"
