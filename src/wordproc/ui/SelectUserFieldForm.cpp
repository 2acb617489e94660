/*
 * Lets the user pick a field kind from the manager's list and set it up on a working copy. Setup
 * fills the list and the copy, a click swaps in the settings frame of the chosen kind, and OK has
 * that frame, or the kind itself, write into the copy. TakeResult then hands the copy and the
 * typed name over, so a cancelled dialog leaves the caller's data as it was. List rows serve as
 * indexes into the manager's kinds, so both must keep the same order.
 */
#include "wordproc/ui/SelectUserFieldForm.h"

#include "docgen/FieldObjects.h"
#include "wordproc/UserFields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelectUserFieldForm::TSelectUserFieldForm(QWidget* parent)
    : QDialog(parent), m_working(std::make_unique<TUserFieldData>())
{
    setWindowTitle(QStringLiteral("Field"));
    FieldListBox = new QListWidget(this);
    FieldListBox->setObjectName(QStringLiteral("FieldListBox"));
    DescriptionLabel = new QLabel(this);
    DescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
    DescriptionLabel->setWordWrap(true);
    DescriptionEdit = new QLineEdit(this);
    DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
    SettingsPanel = new QWidget(this);
    SettingsPanel->setObjectName(QStringLiteral("SettingsPanel"));
    SettingsPanel->setMinimumSize(260, 160);
    // The empty layout must exist before Setup runs, because FieldListBoxClick adds each settings
    // frame to it.
    new QVBoxLayout(SettingsPanel);
    SettingsPanel->layout()->setContentsMargins(0, 0, 0, 0);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Select field"), this));
    left->addWidget(FieldListBox, 1);
    left->addWidget(new QLabel(QStringLiteral("Description:"), this));
    left->addWidget(DescriptionLabel);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Settings for field"), this));
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Description:"), this));
    name->addWidget(DescriptionEdit, 1);
    right->addLayout(name);
    right->addWidget(SettingsPanel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* grid = new QGridLayout(this);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    connect(FieldListBox, &QListWidget::itemClicked, this, [this] { FieldListBoxClick(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defaulted here because the header only forward-declares TUserFieldData, and the unique_ptr needs
// the complete type to delete it.
TSelectUserFieldForm::~TSelectUserFieldForm() = default;

void TSelectUserFieldForm::Setup(TZOLStorageUnit* unit, const TUserFieldData& data, bool isNew)
{
    m_unit = unit;
    m_working->Assign(data);
    TUserFieldManager& manager = TUserFieldManager::Instance();
    FieldListBox->setUpdatesEnabled(false);
    FieldListBox->clear();
    for (int i = 0; i < manager.KindCount(); ++i)
        FieldListBox->addItem(manager.KindAt(i)->Caption());
    FieldListBox->setUpdatesEnabled(true);
    if (isNew) {
        if (FieldListBox->count() > 0)
            FieldListBox->setCurrentRow(0);
    } else {
        DescriptionEdit->setText(data.Name);
        FieldListBox->setCurrentRow(manager.IndexOf(*m_working));
    }
    // setCurrentRow does not emit itemClicked, so the handler is called directly to show the
    // description and settings of the preselected kind.
    FieldListBoxClick();
}

bool TSelectUserFieldForm::HasSelection() const
{
    // Qt can keep a current row whose item is no longer selected, so both states are tested; a
    // deselected kind counts as no choice.
    const int row = FieldListBox->currentRow();
    return row >= 0 && row < FieldListBox->count() && FieldListBox->currentItem() &&
           FieldListBox->currentItem()->isSelected();
}

void TSelectUserFieldForm::FieldListBoxClick()
{
    TUserFieldManager& manager = TUserFieldManager::Instance();
    const int row = FieldListBox->currentRow();
    TUserField* kind = HasSelection() && row < manager.KindCount() ? manager.KindAt(row) : nullptr;
    // The old frame goes first and the pointer is cleared, since the early returns below would
    // otherwise leave OkButtonClick working on a deleted widget.
    if (m_settingsFrame) {
        m_settingsFrame->hide();
        delete m_settingsFrame;
        m_settingsFrame = nullptr;
    }
    if (!kind) {
        DescriptionLabel->clear();
        return;
    }
    DescriptionLabel->setText(kind->Description());
    m_settingsFrame = kind->CreateSettingsFrame(this);
    if (!m_settingsFrame)
        return;
    // setParent hides a widget, hence the explicit show() after it has joined the layout.
    m_settingsFrame->setParent(SettingsPanel);
    SettingsPanel->layout()->addWidget(m_settingsFrame);
    m_settingsFrame->show();
    // A frame that does not implement the interface is still shown, but gets no Init; OK then
    // takes the path for kinds without settings.
    if (auto* settings = dynamic_cast<IUserFieldSettings*>(m_settingsFrame))
        settings->Init(m_unit, *m_working);
}

void TSelectUserFieldForm::OkButtonClick()
{
    bool ok = false;
    // The cast gives null for a missing frame as well. With settings, Apply decides, and false
    // keeps the dialog open; without them the selected kind writes itself into the copy and the
    // dialog closes.
    auto* settings = dynamic_cast<IUserFieldSettings*>(m_settingsFrame);
    if (settings) {
        ok = settings->Apply(*m_working);
    } else if (HasSelection() && FieldListBox->currentRow() < TUserFieldManager::Instance().KindCount()) {
        TUserFieldManager::Instance().KindAt(FieldListBox->currentRow())->Apply(*m_working);
        ok = true;
    }
    if (ok)
        accept();
}

void TSelectUserFieldForm::TakeResult(TUserFieldData& data) const
{
    data.Assign(*m_working);
    // Set after Assign, so that the text in the edit wins over whatever name the working copy
    // carried.
    data.Name = DescriptionEdit->text();
}

bool SelectUserField(TZOLStorageUnit* unit, TUserFieldData& data, bool isNew)
{
    TSelectUserFieldForm form;
    form.Setup(unit, data, isNew);
    if (form.exec() != QDialog::Accepted || !form.HasSelection())
        return false;
    form.TakeResult(data);
    return true;
}

#include "moc_SelectUserFieldForm.cpp"
