/*
 * Lets the user pick the kind of a new layout row and, for text rows where the caller wants it, a
 * row type. The constructor enables and preselects the radio buttons from a bit mask, and
 * UpdateControls then follows each choice, showing the type list and holding back the add button
 * until a type is chosen. ExecAddRowDialog runs the form and turns its state into a kind number
 * and a type index. Bits, kind numbers, list positions and type indexes are separate numberings,
 * converted only here.
 */
#include "group/ui/AddRowForm.h"

#include "System/Base/MessageDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Bits of allowedKinds, which can be combined: 6 allows text and sum rows.
constexpr int kAllowHeading = 1;
constexpr int kAllowText = 2;
constexpr int kAllowSum = 4;
constexpr int kAllowDistribution = 8;
// Results of ChosenKind. They are not the allow bits: a sum row is allowed by bit 4 but reported
// as 3, a distribution row by bit 8 but reported as 7.
constexpr int kKindHeading = 1;
constexpr int kKindText = 2;
constexpr int kKindSum = 3;
constexpr int kKindDistribution = 7;
// The row type "OR" (index 4) only comes with stored layouts, so the list leaves it out and the
// positions from "EK" on stand one below their type index.
constexpr int kLeftOutType = 4;
const QString kHelpTopic = QStringLiteral("avs_rad");
} // namespace

TAddForm::TAddForm(int allowedKinds, bool askRowType, int rowTypeIndex, QWidget* parent)
    : QDialog(parent), m_askRowType(askRowType)
{
    BuildLayout();
    // In this order, so the first allowed of heading, text, sum and distribution ends selected.
    const std::pair<QRadioButton*, int> buttons[] = {{DistributionButton, kAllowDistribution},
                                                     {SumButton, kAllowSum},
                                                     {TextButton, kAllowText},
                                                     {HeadingButton, kAllowHeading}};
    // The buttons share a group box and so exclude one another, each setChecked undoing the one
    // before. With allowedKinds 6, sum is checked first and text then takes over.
    for (const auto& [button, bit] : buttons) {
        button->setEnabled((allowedKinds & bit) != 0);
        if (allowedKinds & bit)
            button->setChecked(true);
    }
    // Distribution rows are added without a choice of their own: the button never shows.
    DistributionButton->hide();
    // Type index 5 ("EK") selects list position 4, while 3 ("LS") stays 3. A negative index or the
    // left-out type selects nothing, so the user has to choose before a text row can be added.
    if (rowTypeIndex >= 0 && rowTypeIndex != kLeftOutType)
        RowTypeList->setCurrentIndex(rowTypeIndex > kLeftOutType ? rowTypeIndex - 1 : rowTypeIndex);
    else
        RowTypeList->setCurrentIndex(-1);
    for (QRadioButton* button : {SumButton, TextButton, HeadingButton})
        connect(button, &QRadioButton::toggled, this, &TAddForm::UpdateControls);
    connect(RowTypeList, &QComboBox::currentIndexChanged, this, &TAddForm::UpdateControls);
    // Nothing was connected while the buttons and the list got their first values, so the controls
    // are brought in line once by hand, before the size is fitted to what is shown.
    UpdateControls();
    adjustSize();
}

void TAddForm::BuildLayout()
{
    setWindowTitle(QStringLiteral("Lägg till rad"));
    auto* box = new QGroupBox(QStringLiteral("Radtyp "), this);
    auto* kinds = new QVBoxLayout(box);
    DistributionButton = new QRadioButton(QStringLiteral("&Fördelningsrad"), box);
    SumButton = new QRadioButton(QStringLiteral("&Summarad"), box);
    TextButton = new QRadioButton(QStringLiteral("T&extrad"), box);
    HeadingButton = new QRadioButton(QStringLiteral("&Rubrikrad"), box);
    for (QRadioButton* button : {DistributionButton, SumButton, TextButton, HeadingButton})
        kinds->addWidget(button);
    RowTypeLabel = new QLabel(QStringLiteral("&Textrad typ:"), this);
    RowTypeList = new QComboBox(this);
    RowTypeList->addItems({QStringLiteral("OT"), QStringLiteral("AT"), QStringLiteral("KS"), QStringLiteral("LS"),
                           QStringLiteral("EK")});
    RowTypeLabel->setBuddy(RowTypeList);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(RowTypeLabel);
    typeRow->addWidget(RowTypeList, 1);

    AddButton = new QPushButton(QStringLiteral("&Lägg till"), this);
    AddButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    connect(AddButton, &QPushButton::clicked, this, &TAddForm::AddButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });

    auto* left = new QVBoxLayout;
    left->addWidget(box);
    left->addLayout(typeRow);
    left->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(buttons);
}

void TAddForm::UpdateControls()
{
    // The type counts only while a text row is chosen. For the other kinds the list is hidden and
    // an empty choice does not block adding.
    const bool typeShown = m_askRowType && TextButton->isChecked();
    RowTypeLabel->setVisible(typeShown);
    RowTypeList->setVisible(typeShown);
    AddButton->setEnabled(!typeShown || RowTypeList->currentIndex() >= 0);
}

void TAddForm::AddButtonClick()
{
    // Pressing Enter reaches here even while the button is disabled: the dialog stays open.
    if (AddButton->isEnabled())
        accept();
}

void TAddForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelpTopic(kHelpTopic);
        return;
    }
    // Handled here so that Enter means add, subject to the check in AddButtonClick, instead of
    // going through QDialog's default-button handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AddButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TAddForm::ChosenKind() const
{
    if (HeadingButton->isChecked())
        return kKindHeading;
    if (TextButton->isChecked())
        return kKindText;
    if (SumButton->isChecked())
        return kKindSum;
    // Reached with the hidden distribution button checked, as when allowedKinds is 8, and also
    // when no button is checked.
    return kKindDistribution;
}

int TAddForm::ChosenRowTypeIndex() const
{
    if (!m_askRowType)
        return -1;
    const int position = RowTypeList->currentIndex();
    if (position < 0)
        return -1;
    // Reverses the constructor's shift: position 4 ("EK") gives type index 5, position 3 gives 3.
    return position >= kLeftOutType ? position + 1 : position;
}

// The caller's rowTypeIndex is left as it was on cancel, for the other kinds and when no type was
// asked for. When it is written it holds a real type, since the add button stays disabled for a
// text row without one.
int ExecAddRowDialog(int allowedKinds, bool askRowType, int& rowTypeIndex)
{
    TAddForm form(allowedKinds, askRowType, rowTypeIndex);
    if (form.exec() != QDialog::Accepted)
        return -1;
    const int kind = form.ChosenKind();
    if (kind == kKindText && askRowType)
        rowTypeIndex = form.ChosenRowTypeIndex();
    return kind;
}

#include "moc_AddRowForm.cpp"
