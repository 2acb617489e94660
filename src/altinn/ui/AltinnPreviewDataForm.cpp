/*
 * Shows the contents of shipments before the user goes on, with shipments and their schemas on the
 * left and the selected schema's data on the right. FillShipments fills the left tree and
 * RebuildDataTree the right one, walking either the data with AddDataNode or, with "Vis alle
 * felter" on, the definition with AddDefinitionNode. Later selection and menu changes reach the
 * same rebuild through a timer. A Ctrl double-click on a field opens the edit dialog, and an
 * accepted edit builds the tree anew. Rows hold bare pointers, so the shipments must outlive the
 * dialog.
 */
#include "altinn/ui/AltinnPreviewDataForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ZolSettingsForm.h"
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/ui/AltinnUiLibrary.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kAltinnPreviewDataSection = QStringLiteral("Altinn\\PreviewData");
const QString kAltinnPreviewDataColumns = QStringLiteral("Altinn\\PreviewData\\Columns");
// The pointer is stored as void*, so its type must be known from the row: a TAltinnShipmentXml on
// top rows, a TAltinnShipmentSchemaXml on those below. In the shipments tree only the latter have
// image role 1, which RebuildDataTree tests before it casts.
constexpr int kAltinnPreviewShipmentRole = Qt::UserRole;
constexpr int kAltinnPreviewImageRole = Qt::UserRole + 1;

std::function<bool(TAltinnDefFieldXml*, TAltinnDataGroupXml*, TAltinnDataFieldXml*)>& AltinnPreviewEditHook()
{
    // A static inside the function is built on the first call, so the hook can be set even while
    // other statics are being initialised.
    static std::function<bool(TAltinnDefFieldXml*, TAltinnDataGroupXml*, TAltinnDataFieldXml*)> hook;
    return hook;
}

// Decides two things: which schema FillShipments selects first, and whether AddCompactGroupNode
// may fold a group's fields into one row.
bool AltinnPreviewIsCompactSchema(int schemaNo)
{
    return schemaNo == 758 || schemaNo == 760;
}

QString AltinnPreviewCaption(const TAltinnDefXmlObject* definition)
{
    if (const auto* field = dynamic_cast<const TAltinnDefFieldXml*>(definition))
        return field->GetCaption();
    if (const auto* container = dynamic_cast<const TAltinnDefGroupContainerXml*>(definition))
        return container->GetCaption();
    return {};
}

// The value column, with an enum's text in front of the value when it has one.
QString AltinnPreviewValue(const TAltinnDefFieldXml& field, const QString& value)
{
    const TAltinnDefXml* definitions = AltinnDefinitions();
    const TAltinnDefEnumXml* enumDef =
        field.EnumName().isEmpty() || !definitions ? nullptr : definitions->FindEnum(field.EnumName());
    if (!enumDef)
        return value;
    // The text "Ja" for the value "1" is shown as "Ja (1)". A text that is missing, or equal to
    // the value apart from case, would add nothing, so the bare value is shown.
    const QString text = enumDef->GetItemText(value, QStringLiteral("NOB"));
    if (text.isEmpty() || text.compare(value, Qt::CaseInsensitive) == 0)
        return value;
    return text + QStringLiteral(" (") + value + QLatin1Char(')');
}

// Values of the compact rows hold three tab-separated parts: note, this year, last year.
class AltinnPreviewValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // initStyleOption fills in the text, so it must be cleared after that call. The style then
        // draws the background and selection alone, and the raw string does not show beneath the
        // three parts.
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter);
        const QStringList parts = text.split(QLatin1Char('\t'));
        // In a column 204 pixels wide w is 200, and the parts get 26, 86 and 88 pixels.
        // QRect::right() is the last pixel inside, so adding 2 leaves one pixel free between
        // neighbours.
        const QRect cell = option.rect.adjusted(2, 0, -2, 0);
        const int w = cell.width();
        const QRect first(cell.left(), cell.top(), qRound(w * 0.14) - 2, cell.height());
        const QRect second(first.right() + 2, cell.top(), qRound(w * 0.43), cell.height());
        const QRect third(second.right() + 2, cell.top(), qRound(w * 0.43) + 2, cell.height());
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : option.palette.text().color());
        const QRect rects[] = {first, second, third};
        for (int i = 0; i < 3 && i < parts.size(); ++i) {
            const QString shown = option.fontMetrics.elidedText(parts.at(i), Qt::ElideRight, rects[i].width());
            painter->drawText(rects[i], (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, shown);
        }
        painter->restore();
    }
};

} // namespace

TAltinnPreviewDataForm::TAltinnPreviewDataForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AltinnPreviewDataForm"));
    setWindowTitle(QStringLiteral("Forhåndsvisning av data"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    ShipmentsTreeList = new QTreeWidget(this);
    ShipmentsTreeList->setObjectName(QStringLiteral("ShipmentsTreeList"));
    ShipmentsTreeList->setHeaderLabels({QStringLiteral("Forsendelse/Blankett"), QStringLiteral("Skjema")});
    DataTreeList = new QTreeWidget(this);
    DataTreeList->setObjectName(QStringLiteral("DataTreeList"));
    DataTreeList->setHeaderLabels({QStringLiteral("Tekst"), QStringLiteral("Verdi")});
    DataTreeList->setTextElideMode(Qt::ElideRight);
    // The view does not take ownership of a delegate, so the tree is made its parent and deletes
    // it.
    DataTreeList->setItemDelegateForColumn(1, new AltinnPreviewValueDelegate(DataTreeList));
    DataTreeList->setContextMenuPolicy(Qt::ActionsContextMenu);
    ShowAllFieldsMenuItem = new QAction(QStringLiteral("Vis alle felter"), this);
    ShowAllFieldsMenuItem->setCheckable(true);
    DataTreeList->addAction(ShowAllFieldsMenuItem);
    CopyAction = new QAction(QStringLiteral("Copy"), this);
    CopyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    addAction(CopyAction);
    connect(CopyAction, &QAction::triggered, this, [this]() {
        if (ShowAllFieldsMenuItem->isChecked() && DataTreeList->topLevelItemCount() > 0)
            QApplication::clipboard()->setText(CopyText());
    });
    // Starting a running timer restarts it, so stepping quickly through the rows leads to one
    // rebuild, 200 ms after the last change.
    ChangeDelayTimer = new QTimer(this);
    ChangeDelayTimer->setInterval(200);
    ChangeDelayTimer->setSingleShot(true);
    connect(ChangeDelayTimer, &QTimer::timeout, this, &TAltinnPreviewDataForm::RebuildDataTree);
    connect(ShipmentsTreeList, &QTreeWidget::currentItemChanged, ChangeDelayTimer, qOverload<>(&QTimer::start));
    connect(ShowAllFieldsMenuItem, &QAction::toggled, ChangeDelayTimer, qOverload<>(&QTimer::start));
    connect(DataTreeList, &QTreeWidget::itemDoubleClicked, this,
            [this]() { DataTreeListDblClick(QApplication::keyboardModifiers()); });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(ShipmentsTreeList);
    splitter->addWidget(DataTreeList);
    splitter->setStretchFactor(1, 2);
    ButtonSend = new QPushButton(QStringLiteral("&Fortsett"), this);
    ButtonSend->setDefault(true);
    connect(ButtonSend, &QPushButton::clicked, this, &QDialog::accept);
    ButtonCancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonSend);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(900, 600);
    LoadSettings();
}

TAltinnPreviewDataForm::~TAltinnPreviewDataForm()
{
    // The child widgets are still alive here, as QObject deletes them after this body has run, so
    // their widths and the check mark can be read.
    SaveSettings();
}

void TAltinnPreviewDataForm::LoadSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    ReadFormPlacement(settings, kAltinnPreviewDataSection, this, false);
    // Without the blocker setChecked could emit toggled and start the rebuild timer while the form
    // is still being built.
    const QSignalBlocker block(ShowAllFieldsMenuItem);
    ShowAllFieldsMenuItem->setChecked(
        settings.ReadBool(kAltinnPreviewDataSection, QStringLiteral("Show All Fields"), false, false));
    QString probe;
    // The first width doubles as the sign that widths were saved. It is written and read as a
    // string, because an absent entry then comes back empty and differs from every number; in that
    // case all four columns keep the widths Qt gave them.
    settings.ReadString(kAltinnPreviewDataColumns, QStringLiteral("Shipment"), probe, false, QString());
    if (probe.isEmpty())
        return;
    ShipmentsTreeList->setColumnWidth(0, probe.toInt());
    ShipmentsTreeList->setColumnWidth(1, settings.ReadInteger(kAltinnPreviewDataColumns, QStringLiteral("Form"), false, 100));
    DataTreeList->setColumnWidth(0, settings.ReadInteger(kAltinnPreviewDataColumns, QStringLiteral("Text"), false, 300));
    DataTreeList->setColumnWidth(1, settings.ReadInteger(kAltinnPreviewDataColumns, QStringLiteral("Value"), false, 200));
}

void TAltinnPreviewDataForm::SaveSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    WriteFormPlacement(settings, kAltinnPreviewDataSection, this, false);
    settings.WriteBool(kAltinnPreviewDataSection, QStringLiteral("Show All Fields"), false,
                       ShowAllFieldsMenuItem->isChecked());
    settings.WriteString(kAltinnPreviewDataColumns, QStringLiteral("Shipment"), false,
                         QString::number(ShipmentsTreeList->columnWidth(0)));
    settings.WriteInteger(kAltinnPreviewDataColumns, QStringLiteral("Form"), false, ShipmentsTreeList->columnWidth(1));
    settings.WriteInteger(kAltinnPreviewDataColumns, QStringLiteral("Text"), false, DataTreeList->columnWidth(0));
    settings.WriteInteger(kAltinnPreviewDataColumns, QStringLiteral("Value"), false, DataTreeList->columnWidth(1));
}

void TAltinnPreviewDataForm::FillShipments(const QList<TAltinnShipmentXml*>& shipments)
{
    // Selecting a row would otherwise start the timer through currentItemChanged and rebuild the
    // data tree a second time after the direct call at the end.
    const QSignalBlocker block(ShipmentsTreeList);
    ShipmentsTreeList->clear();
    QTreeWidgetItem* start = nullptr;
    QTreeWidgetItem* firstSchema = nullptr;
    for (TAltinnShipmentXml* shipment : shipments) {
        auto* top = new QTreeWidgetItem(ShipmentsTreeList, {shipment->Name()});
        top->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        top->setData(0, kAltinnPreviewShipmentRole, QVariant::fromValue(static_cast<void*>(shipment)));
        for (int s = 0; s < shipment->SchemaCount(); ++s) {
            TAltinnShipmentSchemaXml* schema = shipment->Schema(s);
            // From the second instance on the number goes in front: instance 2 of form "X" is
            // shown as "M2X", instance 0 or 1 as plain "X".
            const QString form = schema->Instance() <= 1
                                     ? schema->Form()
                                     : QStringLiteral("M%1%2").arg(schema->Instance()).arg(schema->Form());
            auto* row = new QTreeWidgetItem(top, {schema->SchemaId(), form});
            row->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            row->setData(0, kAltinnPreviewShipmentRole, QVariant::fromValue(static_cast<void*>(schema)));
            row->setData(0, kAltinnPreviewImageRole, 1);
            if (!firstSchema)
                firstSchema = row;
            // The first compact schema in shipment order wins. firstSchema steps in when there is
            // none, and without any schema no row is selected.
            if (!start && AltinnPreviewIsCompactSchema(schema->SchemaNo()))
                start = row;
        }
    }
    ShipmentsTreeList->expandAll();
    if (!start)
        start = firstSchema;
    if (start) {
        ShipmentsTreeList->setCurrentItem(start);
        ShipmentsTreeList->scrollToItem(start);
    }
    RebuildDataTree();
}

void TAltinnPreviewDataForm::RebuildDataTree()
{
    ChangeDelayTimer->stop();
    DataTreeList->setUpdatesEnabled(false);
    DataTreeList->clear();
    QTreeWidgetItem* current = ShipmentsTreeList->currentItem();
    // A shipment row or an empty selection leaves the data tree empty. The cast must name the very
    // type FillShipments stored, since void* keeps none.
    if (current && current->data(0, kAltinnPreviewImageRole).toInt() == 1) {
        auto* element = static_cast<TAltinnShipmentSchemaXml*>(current->data(0, kAltinnPreviewShipmentRole).value<void*>());
        TAltinnDefXml* definitions = AltinnDefinitions();
        if (ShowAllFieldsMenuItem->isChecked()) {
            // The schema's own path starts the walk, and each level below appends its name. If no
            // definition is found for the schema number, the tree stays empty.
            if (TAltinnDefSchemaXml* schema = definitions ? definitions->FindSchemaByNo(element->SchemaNo()) : nullptr)
                AddDefinitionNode(schema, &element->FormData(), nullptr, schema->GetPath());
        } else {
            AddDataNode(&element->FormData(), nullptr);
        }
    }
    DataTreeList->expandAll();
    if (QTreeWidgetItem* first = DataTreeList->topLevelItem(0)) {
        DataTreeList->setCurrentItem(first);
        DataTreeList->scrollToItem(first);
    }
    DataTreeList->setUpdatesEnabled(true);
}

TDataPreviewTreeListNode* TAltinnPreviewDataForm::NewNode(TAltinnDefXmlObject* definition, TAltinnDataXmlObject* data,
                                                         QTreeWidgetItem* parent, int image)
{
    auto* node = new TDataPreviewTreeListNode(definition, data);
    node->ImageIndex = image;
    // The positions are the image numbers the callers pass: 1 for a schema, 2 for a group, 3 for a
    // row with data, 4 for a field without. qBound keeps other numbers inside the array, so 7
    // would give the icon of 4.
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_DirClosedIcon,
                                                   QStyle::SP_DialogApplyButton, QStyle::SP_DialogNoButton};
    node->setIcon(0, style()->standardIcon(icons[qBound(0, image, 4)]));
    node->setData(0, kAltinnPreviewImageRole, image);
    if (parent)
        parent->addChild(node);
    else
        DataTreeList->addTopLevelItem(node);
    return node;
}

void TAltinnPreviewDataForm::SetTexts(TDataPreviewTreeListNode* node, bool withValue)
{
    if (auto* schema = dynamic_cast<TAltinnDefSchemaXml*>(node->Definition)) {
        node->setText(0, QStringLiteral("Skjema"));
        node->setText(1, schema->Name() + QStringLiteral(" - ") + schema->GetCaption());
    } else if (auto* field = dynamic_cast<TAltinnDefFieldXml*>(node->Definition)) {
        node->setText(0, field->GetCaption());
        if (withValue)
            if (auto* data = dynamic_cast<TAltinnDataFieldXml*>(node->Data))
                node->setText(1, AltinnPreviewValue(*field, data->Value()));
    } else {
        node->setText(0, AltinnPreviewCaption(node->Definition));
    }
}

void TAltinnPreviewDataForm::AddDataNode(TAltinnDataXmlObject* data, QTreeWidgetItem* parent)
{
    TAltinnDefXml* definitions = AltinnDefinitions();
    // Data whose path has no definition is left out together with everything below it.
    TAltinnDefXmlObject* definition = definitions ? definitions->FindElementByPath(data->GetPath(false)) : nullptr;
    if (!definition)
        return;
    // The compact form is tried first, because when it returns true the row is already in the tree
    // and the ordinary steps below would show the group twice.
    if (auto* group = dynamic_cast<TAltinnDataGroupXml*>(data); group && AddCompactGroupNode(definition, group, parent))
        return;
    const int image = dynamic_cast<TAltinnDefSchemaXml*>(definition)  ? 1
                      : dynamic_cast<TAltinnDefGroupXml*>(definition) ? 2
                                                                      : 3;
    TDataPreviewTreeListNode* node = NewNode(definition, data, parent, image);
    SetTexts(node, true);
    for (int i = 0; i < data->GetChildCount(); ++i)
        if (TAltinnDataXmlObject* child = data->DataChild(i))
            AddDataNode(child, node);
}

bool TAltinnPreviewDataForm::AddCompactGroupNode(TAltinnDefXmlObject* definition, TAltinnDataGroupXml* group,
                                                 QTreeWidgetItem* parent)
{
    // Returning false means that nothing was added and AddDataNode shows the group the ordinary
    // way. That holds for other schemas and for the two groups named here, whose children are then
    // tried one by one.
    auto* groupDef = dynamic_cast<TAltinnDefGroupXml*>(definition);
    const TAltinnDataSchemaXml* schema = group->GetSchema();
    if (!groupDef || !schema || !AltinnPreviewIsCompactSchema(schema->SchemaNo()) ||
        groupDef->Name().compare(QLatin1String("Aarsregnskap"), Qt::CaseInsensitive) == 0 ||
        groupDef->Name().compare(QLatin1String("Arsregnskapstype-grp-6583"), Qt::CaseInsensitive) == 0)
        return false;
    // A group whose definition has no fields of its own becomes a heading; its children go back
    // through AddDataNode and may be folded in their turn.
    if (groupDef->FieldCount() == 0) {
        TDataPreviewTreeListNode* node = NewNode(definition, group, parent, 2);
        node->setText(0, groupDef->GetCaption());
        for (int i = 0; i < group->GetChildCount(); ++i)
            if (TAltinnDataXmlObject* child = group->DataChild(i))
                AddDataNode(child, node);
        return true;
    }
    QString description, note, current, previous;
    // The field's name decides the part, tested from top to bottom, and a name that matches no
    // test counts as this year's value. When two fields land in the same part, the later one in
    // the definition wins. Fields without data are skipped, so they do not blank a part already
    // filled.
    for (int f = 0; f < groupDef->FieldCount(); ++f) {
        const TAltinnDefFieldXml* field = groupDef->Field(f);
        const TAltinnDataFieldXml* data = group->FindFieldByOrid(field->Orid());
        if (!data)
            continue;
        const QString& name = field->Name();
        if (name.compare(QLatin1String("beskrivelse"), Qt::CaseInsensitive) == 0 || name.contains(QLatin1String("Fritekst")))
            description = data->Value();
        else if (name == QLatin1String("note") || name.contains(QLatin1String("Note")))
            note = data->Value();
        else if (name == QLatin1String("fjoraarets") || name.contains(QLatin1String("Fjoraret")))
            previous = data->Value();
        else
            current = data->Value();
    }
    TDataPreviewTreeListNode* node = NewNode(definition, group, parent, 3);
    node->setText(0, description.isEmpty() ? groupDef->GetCaption() : description);
    // Both tabs are written even around empty parts, as the delegate tells the parts by position.
    // Note "4", this year "1200" and no value for last year give "4", tab, "1200", tab, and the
    // last part is drawn blank.
    node->setText(1, note + QLatin1Char('\t') + current + QLatin1Char('\t') + previous);
    return true;
}

void TAltinnPreviewDataForm::AddDefinitionNode(TAltinnDefXmlObject* definition, TAltinnDataXmlObject* root,
                                               QTreeWidgetItem* parent, const QString& path)
{
    // The path starts with the schema number, as the root's lookup expects.
    TAltinnDataXmlObject* data = root->FindByPath(path);
    auto* field = dynamic_cast<TAltinnDefFieldXml*>(definition);
    const int image = dynamic_cast<TAltinnDefSchemaXml*>(definition) ? 1 : field ? (data ? 3 : 4) : 2;
    TDataPreviewTreeListNode* node = NewNode(definition, data, parent, image);
    SetTexts(node, data != nullptr);
    auto* container = dynamic_cast<TAltinnDefGroupContainerXml*>(definition);
    if (field || !container)
        return;
    for (int i = 0; i < container->GetChildCount(); ++i) {
        auto* child = dynamic_cast<TAltinnDefXmlObject*>(container->GetChild(i));
        auto* childGroup = dynamic_cast<TAltinnDefGroupXml*>(child);
        if (auto* childField = dynamic_cast<TAltinnDefFieldXml*>(child)) {
            AddDefinitionNode(childField, root, node, path + QLatin1Char('/') + childField->Name());
        } else if (childGroup) {
            // A repeated group gets one node per occurrence, counted from 1: three named "Post"
            // give path/Post[1] to path/Post[3]. One occurrence or none gives a single node
            // without an index, so the fields of a group without data are listed too.
            const int repeats = data ? data->CountGroupsNamed(childGroup->Name()) : 0;
            if (repeats <= 1) {
                AddDefinitionNode(childGroup, root, node, path + QLatin1Char('/') + childGroup->Name());
                continue;
            }
            for (int k = 1; k <= repeats; ++k)
                AddDefinitionNode(childGroup, root, node, QStringLiteral("%1/%2[%3]").arg(path, childGroup->Name()).arg(k));
        }
    }
}

QString TAltinnPreviewDataForm::CopyText() const
{
    QStringList lines;
    QTreeWidgetItemIterator it(DataTreeList);
    // The iterator goes depth first, so the lines follow the tree from top to bottom; rows of
    // groups and schemas add none.
    for (; *it; ++it) {
        auto* node = dynamic_cast<TDataPreviewTreeListNode*>(*it);
        auto* field = node ? dynamic_cast<TAltinnDefFieldXml*>(node->Definition) : nullptr;
        if (!field)
            continue;
        // Form "X", page 2 and field number 13 give "X sid2 F13". Without a number the field's
        // list of numbers is used, and without that the Orid.
        if (field->FieldNo() >= 1)
            lines << QStringLiteral("%1 sid%2 F%3").arg(field->GetForm()).arg(field->GetPageNo()).arg(field->FieldNo());
        else if (!field->FieldNoList().isEmpty())
            lines << QStringLiteral("%1 sid%2 Fields: %3").arg(field->GetForm()).arg(field->GetPageNo()).arg(field->FieldNoList());
        else
            lines << QStringLiteral("Orid: ") + QString::number(field->Orid()) + QStringLiteral(" (Feltreferanse mangler)");
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TAltinnPreviewDataForm::DataTreeListDblClick(Qt::KeyboardModifiers modifiers)
{
    auto* node = dynamic_cast<TDataPreviewTreeListNode*>(DataTreeList->currentItem());
    auto* field = node ? dynamic_cast<TAltinnDefFieldXml*>(node->Definition) : nullptr;
    // Editing needs Ctrl held down and a field row. A folded row of a compact schema carries a
    // group definition, so it ends here.
    if (!field || !(modifiers & Qt::ControlModifier))
        return;
    TAltinnDataGroupXml* group = nullptr;
    // Finds the nearest ancestor that has a data group. With all fields shown, closer groups may
    // have no data yet; the edit dialog's AddMissingField creates those between this one and the
    // field.
    for (QTreeWidgetItem* up = node->parent(); up && !group; up = up->parent())
        if (auto* ancestor = dynamic_cast<TDataPreviewTreeListNode*>(up); ancestor && ancestor->Data)
            group = dynamic_cast<TAltinnDataGroupXml*>(ancestor->Data);
    auto* data = dynamic_cast<TAltinnDataFieldXml*>(node->Data);
    // The dialog may have freed the field and groups above it, so the nodes' pointers must not be
    // used after a true result; the rebuild replaces all nodes.
    if (ShowEditDataDialog(QString(), field, group, data))
        RebuildDataTree();
}

bool ShowPreviewDataForm(const QString& formClass, const QList<TAltinnShipmentXml*>& shipments)
{
    std::unique_ptr<TAltinnPreviewDataForm> form(
        CreateAltinnFormAs<TAltinnPreviewDataForm>(formClass, AltinnDialogParent()));
    // Filling before exec means the first schema's data is there when the dialog opens. The edit
    // dialog writes to the data the rows point to, so leaving with Avbryt does not take back edits
    // already saved.
    form->FillShipments(shipments);
    return form->exec() == QDialog::Accepted;
}

// Passing an empty function brings the built-in dialog back, since ShowEditDataDialog tests the
// hook before calling it.
void SetAltinnEditDataDialog(std::function<bool(TAltinnDefFieldXml*, TAltinnDataGroupXml*, TAltinnDataFieldXml*)> dialog)
{
    AltinnPreviewEditHook() = std::move(dialog);
}

// The class name is not used. A hook that is set replaces the dialog entirely, and its result must
// mean the same as accept: on true the preview rebuilds its tree, on false it keeps the old nodes
// and their pointers.
bool ShowEditDataDialog(const QString&, TAltinnDefFieldXml* field, TAltinnDataGroupXml* group,
                        TAltinnDataFieldXml* data)
{
    if (AltinnPreviewEditHook())
        return AltinnPreviewEditHook()(field, group, data);
    TAltinnPreviewDataEditForm form(field, group, data, AltinnDialogParent());
    return form.exec() == QDialog::Accepted;
}

#include "moc_AltinnPreviewDataForm.cpp"
