/*
 * Lets one value of a form's data be changed, added or deleted. The constructor picks the editor
 * from the field's definition: a combo box for an enum it can find, a line edit for a field
 * without an enum name. Saving checks the text first, then writes it to the data field, which
 * AddMissingField creates if needed; clearing removes the field and the groups this leaves empty.
 * Both end in accept, which tells the caller that the data may have changed.
 */
#include "altinn/ui/AltinnPreviewDataForm.h"

#include "System/Base/MessageDialogs.h"
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnManager.h"
#include "altinn/ui/AltinnUiLibrary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The field must not be null, as its caption is read at once. The data is null when the field has
// no value yet, and the group is then where a new one is built.
TAltinnPreviewDataEditForm::TAltinnPreviewDataEditForm(TAltinnDefFieldXml* field, TAltinnDataGroupXml* group,
                                                       TAltinnDataFieldXml* data, QWidget* parent)
    : QDialog(parent), m_field(field), m_group(group), m_data(data)
{
    setObjectName(QStringLiteral("AltinnPreviewDataEditForm"));
    setWindowTitle(QStringLiteral("Endre innhold i innsending"));
    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* warning = new QLabel(QStringLiteral("Denne dialogen er kun beregnet for bruk av eller i samråd med "
                                              "brukerstøtte. Ved å bruke denne dialogen godtar du risikoen for at "
                                              "innsendingen kan bli feil!"),
                               this);
    warning->setWordWrap(true);
    FieldLabel = new QLabel(field->GetCaption(), this);
    ContentComboBox = new QComboBox(this);
    ContentComboBox->setVisible(false);
    ContentEdit = new QLineEdit(this);
    ContentEdit->setVisible(false);
    SaveButton = new QPushButton(QStringLiteral("&Lagre"), this);
    CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    ClearButton = new QPushButton(QStringLiteral("&Slett"), this);
    connect(SaveButton, &QPushButton::clicked, this, &TAltinnPreviewDataEditForm::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ClearButton, &QPushButton::clicked, this, &TAltinnPreviewDataEditForm::ClearButtonClick);

    const TAltinnDefXml* definitions = AltinnDefinitions();
    const TAltinnDefEnumXml* enumDef =
        field->EnumName().isEmpty() || !definitions ? nullptr : definitions->FindEnum(field->EnumName());
    if (enumDef) {
        ContentComboBox->setVisible(true);
        ContentComboBox->setUpdatesEnabled(false);
        // The box starts empty and gets one entry per item, so i is also the combo index. If no
        // value matches, the first entry stays selected, because Qt selects it when it is added to
        // an empty box.
        for (int i = 0; i < enumDef->ItemCount(); ++i) {
            const TAltinnDefEnumItemXml* item = enumDef->Item(i);
            ContentComboBox->addItem(item->GetText(QStringLiteral("NOB")), item->Value());
            if (m_data && item->Value() == m_data->Value())
                ContentComboBox->setCurrentIndex(i);
        }
        ContentComboBox->setUpdatesEnabled(true);
    } else if (field->EnumName().isEmpty()) {
        ContentEdit->setVisible(true);
        ContentEdit->setText(m_data ? m_data->Value() : QString());
    }

    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addWidget(warning, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ClearButton);
    buttons->addStretch();
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FieldLabel);
    layout->addWidget(ContentComboBox);
    layout->addWidget(ContentEdit);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TAltinnPreviewDataEditForm::SaveButtonClick()
{
    // An enum entry is stored by its value: its displayed text is no code Altinn knows.
    const QString text = ContentEdit->isVisible() ? ContentEdit->text() : ContentComboBox->currentData().toString();
    // A value that cannot be formatted raises an exception here, before anything is written, so
    // the data stays as it was and the dialog stays open for another try.
    try {
        TAltinnManager::FormatFieldValue(*m_field, text);
    } catch (const std::exception& e) {
        AltinnMessageBox(int(TZOLMessageKind::Error), QString::fromUtf8(e.what()));
        return;
    }
    if (!m_data && m_group)
        AddMissingField(text);
    if (m_data)
        m_data->SetValue(text);
    accept();
}

void TAltinnPreviewDataEditForm::AddMissingField(const QString& value)
{
    // The definition groups between the known data group and the field, outermost first.
    QList<TAltinnDefGroupXml*> way;
    // Walks from the field's own group upwards and prepends, so that creation can run downwards.
    // With known at 1/A and a field in 1/A/B/C, the loop meets C and then B, way becomes B, C, and
    // B is made under A and C under B. A field directly in the known group leaves way empty and
    // goes into m_group itself.
    const QString known = m_group->GetPath(false);
    for (TAltinnDefGroupXml* group = m_field->GetGroup(); group && group->GetPath() != known;
         group = dynamic_cast<TAltinnDefGroupXml*>(group->Owner()))
        way.prepend(group);
    TAltinnDataGroupXml* at = m_group;
    for (TAltinnDefGroupXml* group : way) {
        auto* made = at->NewChild<TAltinnDataGroupXml>();
        made->SetName(group->Name());
        at = made;
    }
    m_data = at->AddField();
    m_data->SetOrid(m_field->Orid());
    m_data->SetName(m_field->Name());
    m_data->SetEmpty(false);
    m_data->SetValue(value);
}

void TAltinnPreviewDataEditForm::ClearButtonClick()
{
    if (!m_data)
        return;
    // Only result 6 goes on; another answer, or no dialog service at all, deletes nothing and
    // leaves this dialog open.
    IMessageDialogs* dialogs = GetMessageDialogs();
    bool ticked = false;
    if (!dialogs || dialogs->QuestionDialog(QString(), QStringLiteral("Er du sikker på at du vil slette denne verdien?"),
                                            QString(), ticked, false, 0, TZOLQuestionButtons::YesNo, QString())
                        != 6)
        return;
    TAltinnDataXmlObject* owner = m_data->DataOwner();
    owner->FreeChild(m_data);
    m_data = nullptr;
    // Emptied groups go with it, up to the schema root, which stays.
    while (owner && owner->GetChildCount() == 0 && dynamic_cast<TAltinnDataGroupXml*>(owner)) {
        // The parent is read before the group is freed. If C held only this field and its parent B
        // holds another, C goes and the loop stops at B.
        TAltinnDataXmlObject* up = owner->DataOwner();
        if (!up)
            break;
        up->FreeChild(owner);
        owner = up;
    }
    accept();
}
