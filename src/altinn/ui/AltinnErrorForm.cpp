/*
 * Collects the faults of a submission in one shared window and leads the user from a fault to the
 * form field behind it. Each fault is a TErrorItem in m_items plus a row of ListBox at the same
 * index, and both must be added and removed together. AddFieldError and AddGroupError let the
 * manager translate an Altinn field or group into form, instance and page, compose the text lines
 * and pass both to AddEntry. The actions go the other way, from the current row back to its entry.
 * The static functions reach the window through a pointer that does not own it.
 */
#include "altinn/ui/AltinnErrorForm.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnManager.h"
#include "altinn/ui/AltinnErrorListBox.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ZolSettingsForm.h"
#include "platform/Log.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kErrorWindowSection = QStringLiteral("Altinn\\Error Window");

// The QPointer turns null when the window is deleted by whatever route, so the static functions
// never meet a dangling pointer and Instance can build a new window.
QPointer<TAltinnErrorForm>& ErrorWindow()
{
    static QPointer<TAltinnErrorForm> window;
    return window;
}

// The leading tab leaves the first column empty, which puts the caption at the first tab stop and
// the value at the second. Only instances from 2 up are marked: form "X" gives "X" for instance 1
// and "M2X" for instance 2. Without a form the schema id is shown.
QString ErrorFormLine(const QString& form, int instance, const QString& schemaId)
{
    if (form.isEmpty())
        return QStringLiteral("\tSkjema:\t") + schemaId;
    return instance >= 2 ? QStringLiteral("\tSkjema:\tM%1%2").arg(instance).arg(form) : QStringLiteral("\tSkjema:\t") + form;
}

QString ErrorSchemaId(TAltinnDefSchemaXml* schema)
{
    return schema ? schema->SchemaId() : QString();
}

} // namespace

TAltinnErrorForm::TAltinnErrorForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Feil under innsending til Altinn"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    DescriptionLabel = new QLabel(
        QStringLiteral("Følgende feil oppsto under innsending til Altinn. Rett feilene og prøv igjen!"), this);
    layout->addWidget(DescriptionLabel);
    GotoAction = new QAction(QStringLiteral("&Åpne skjemaet"), this);
    DeleteAction = new QAction(QStringLiteral("Fjern"), this);
    auto* toolBar = new QToolBar(this);
    toolBar->addActions({GotoAction, DeleteAction});
    layout->addWidget(toolBar);
    ListBox = new TAltinnErrorListBox(this);
    ListBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The context menu and the toolbar share the same action objects, so UpdateActions switches
    // both at once.
    ListBox->addActions({GotoAction, DeleteAction});
    layout->addWidget(ListBox, 1);
    QStyle* style = QApplication::style();
    // The order is the meaning of Kind: 0 draws the information icon, 1 the critical one.
    ListBox->SetImages({style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16),
                        style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16)});
    ListBox->SetTabStops({20, 70});
    ListBox->SetItemHeight(18);
    // The range check matters while a row is being deleted, when the list may briefly hold one row
    // more than there are entries. The image then stays at the caller's -1 and none is drawn.
    ListBox->OnGetImageIndex = [this](int index, int& image) {
        if (index >= 0 && index < EntryCount())
            image = Entry(index).Kind;
    };
    connect(GotoAction, &QAction::triggered, this, &TAltinnErrorForm::GotoActionExecute);
    connect(DeleteAction, &QAction::triggered, this, &TAltinnErrorForm::DeleteActionExecute);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] {
        if (GotoAction->isEnabled())
            GotoActionExecute();
    });
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    UpdateActions();
    // A placement that cannot be read is only logged; the window still opens with its default
    // geometry.
    try {
        if (TZOLSettings::IsInitialized())
            ReadFormPlacement(TZOLSettings::GetInstance(), kErrorWindowSection, this, false);
    } catch (const std::exception& error) {
        vn::LogLine(QStringLiteral("Error window placement not read: ") + QString::fromUtf8(error.what()));
    }
}

TAltinnErrorForm::~TAltinnErrorForm()
{
    // Rows go before entries, so no row is left that points at a destroyed entry. Clear keeps the
    // same order.
    ListBox->clear();
    m_items.clear();
    if (TZOLSettings::IsInitialized())
        WriteFormPlacement(TZOLSettings::GetInstance(), kErrorWindowSection, this, false);
}

TAltinnErrorForm* TAltinnErrorForm::Instance()
{
    // The window has no parent to delete it, which is why FreeInstance exists.
    if (!ErrorWindow())
        ErrorWindow() = new TAltinnErrorForm(nullptr);
    return ErrorWindow();
}

void TAltinnErrorForm::FreeInstance()
{
    // Deleting null does nothing, so this may be called when no window was ever made.
    delete ErrorWindow().data();
}

void TAltinnErrorForm::Clear()
{
    TAltinnErrorForm* window = ErrorWindow();
    if (!window)
        return;
    // Painting is held back until both the rows and their entries are gone.
    window->ListBox->setUpdatesEnabled(false);
    window->ListBox->clear();
    window->m_items.clear();
    window->ListBox->setUpdatesEnabled(true);
    window->hide();
}

bool TAltinnErrorForm::ShowIfNotEmpty()
{
    TAltinnErrorForm* window = ErrorWindow();
    if (!window || window->EntryCount() == 0)
        return false;
    window->show();
    window->raise();
    return true;
}

void TAltinnErrorForm::closeEvent(QCloseEvent* event)
{
    // Closing only hides: the entries stay for the next look.
    event->ignore();
    hide();
}

int TAltinnErrorForm::FindEntry(int orid, const QString& form, int instance, int page, int fieldNo, int row) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TErrorItem& item = *m_items[i];
        if (item.Orid != orid || item.Form.compare(form, Qt::CaseInsensitive) != 0 || item.Instance != instance)
            continue;
        // With fieldNo 0 an entry on page 1 also matches a search for page 3, as long as Orid,
        // form and instance agree.
        if (fieldNo != 0 && (item.PageNo != page || item.FieldNo != fieldNo || item.Row != row))
            continue;
        return int(i);
    }
    return -1;
}

void TAltinnErrorForm::AddEntry(std::unique_ptr<TErrorItem> item, const QStringList& lines)
{
    // The entry comes first because adding the row can trigger handlers that look it up by index.
    m_items.push_back(std::move(item));
    ListBox->AddItem(lines.join(QStringLiteral("\r\n")));
    UpdateActions();
}

void TAltinnErrorForm::AddFieldError(int kind, TAltinnDefFieldXml& field, const QString& message)
{
    auto item = std::make_unique<TErrorItem>();
    item->Kind = kind;
    item->Orid = field.Orid();
    TAltinnManager* manager = TAltinnManager::Instance();
    // The manager writes the position straight into the new item; a reference that is not found
    // still gets an entry, without a duplicate check.
    const bool found = manager && manager->FindFieldReference(field, item->Form, item->Instance, item->PageNo,
                                                              item->FieldNo, item->Row);
    QStringList lines{message, ErrorFormLine(item->Form, item->Instance, ErrorSchemaId(field.GetSchema()))};
    if (!found) {
        lines << QStringLiteral("\tFelt:\t") + field.GetCaption() << QStringLiteral("\tOrid:\t%1").arg(field.Orid());
        AddEntry(std::move(item), lines);
        return;
    }
    // The field number counts only for a field that lists numbers or lies in a table row.
    // Otherwise 0 is compared, and the same field reported on several pages of one form instance
    // appears once.
    const int compared = (!field.FieldNoList().isEmpty() || item->Row > 0) ? item->FieldNo : 0;
    if (FindEntry(item->Orid, item->Form, item->Instance, item->PageNo, compared, item->Row) >= 0)
        return;
    if (item->PageNo > 0)
        lines << QStringLiteral("\tSide:\t%1").arg(item->PageNo);
    // Both texts go into one arg call, so a "%2" inside the caption is not taken for a place
    // marker.
    lines << QStringLiteral("\tFelt:\t%1 %2")
                 .arg(field.GetCaption(), compared != 0 ? QStringLiteral("(%1)").arg(compared) : QString());
    if (item->Row > 0)
        lines << QStringLiteral("\tRad:\t%1").arg(item->Row);
    lines << QStringLiteral("\tOrid:\t%1").arg(field.Orid());
    AddEntry(std::move(item), lines);
}

void TAltinnErrorForm::AddGroupError(int kind, TAltinnDefGroupXml& group, const QString& message)
{
    // Orid, field number and row stay 0 for a group, and repeated group faults are all listed.
    auto item = std::make_unique<TErrorItem>();
    item->Kind = kind;
    TAltinnManager* manager = TAltinnManager::Instance();
    const bool found = manager && manager->FindGroupReference(group, item->Form, item->Instance, item->PageNo);
    QStringList lines{message, ErrorFormLine(item->Form, item->Instance, ErrorSchemaId(group.GetSchema()))};
    if (found && item->PageNo > 0)
        lines << QStringLiteral("\tSide:\t%1").arg(item->PageNo);
    else if (!found)
        lines << QStringLiteral("\tGruppe:\t") + group.Name();
    AddEntry(std::move(item), lines);
}

TErrorItem* TAltinnErrorForm::SelectedItem() const
{
    const int row = ListBox->currentRow();
    // The current row is -1 when nothing is selected, which yields null.
    return row >= 0 && row < EntryCount() ? m_items[size_t(row)].get() : nullptr;
}

void TAltinnErrorForm::UpdateActions()
{
    const TErrorItem* item = SelectedItem();
    // An entry without a form can be removed but has no place to jump to.
    GotoAction->setEnabled(item && !item->Form.isEmpty());
    DeleteAction->setEnabled(item != nullptr);
}

void TAltinnErrorForm::GotoActionExecute()
{
    const TErrorItem* item = SelectedItem();
    TAltinnManager* manager = TAltinnManager::Instance();
    // The conditions are tested again because this public slot can be called without going through
    // the action, and the manager may be absent.
    if (item && manager && !item->Form.isEmpty())
        manager->GotoField(item->Form, item->Instance, item->PageNo, item->FieldNo, item->Row);
}

void TAltinnErrorForm::DeleteActionExecute()
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= EntryCount())
        return;
    m_items.erase(m_items.begin() + row);
    // takeItem hands the row over to the caller, who must delete it.
    delete ListBox->takeItem(row);
    // Removing the row may already have signalled a new current row; this second call runs when
    // rows and entries agree again.
    UpdateActions();
    if (EntryCount() == 0)
        hide();
}

#include "moc_AltinnErrorForm.cpp"
