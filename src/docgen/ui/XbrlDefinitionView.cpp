/*
 * Shows one value definition in a scroll area and writes the edits back to it. ShowValue saves and
 * frees the previous value frame, fills the taxonomy row, and then lets the concept's setting
 * decide which kind of value frame goes below it. The definition is held by raw pointer and is not
 * owned, so a caller must show null before deleting it. TXbrlDefinitionView merely passes calls on
 * to the inner frame.
 */
#include "docgen/ui/XbrlDefinitionView.h"

#include "docgen/ui/XbrlValueFrames.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

// The taxonomy panel is declared before the two controls made as its children, and members are
// initialised in that order.
TXbrlDefinitionViewFrame::TXbrlDefinitionViewFrame(QWidget* parent)
    : QFrame(parent)
    , m_scrollBox(new QScrollArea(this))
    , m_contentLayout(nullptr)
    , m_taxonomyPanel(new QWidget)
    , m_taxonomyEdit(new QLineEdit(m_taxonomyPanel))
    , m_joinDuplicatesCheckBox(new QCheckBox(QStringLiteral("Join duplicates in export"), m_taxonomyPanel))
{
    setObjectName(QStringLiteral("XbrlDefinitionViewFrame"));
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    m_taxonomyPanel->setObjectName(QStringLiteral("TaxonomyPanel"));
    m_taxonomyEdit->setObjectName(QStringLiteral("TaxonomyEdit"));
    m_taxonomyEdit->setReadOnly(true);
    m_joinDuplicatesCheckBox->setObjectName(QStringLiteral("JoinDuplicatesCheckBox"));
    auto* taxonomyLayout = new QHBoxLayout(m_taxonomyPanel);
    taxonomyLayout->addWidget(new QLabel(QStringLiteral("Taxonomy:"), m_taxonomyPanel));
    taxonomyLayout->addWidget(m_taxonomyEdit);
    taxonomyLayout->addWidget(m_joinDuplicatesCheckBox);
    taxonomyLayout->addStretch();

    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addWidget(m_taxonomyPanel);
    // Keeps the rows at the top. The panel has index 0, and ShowValue inserts the value frame at
    // 1, ahead of this stretch.
    m_contentLayout->addStretch();
    m_scrollBox->setWidget(content);
    m_scrollBox->setWidgetResizable(true);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollBox);
    m_taxonomyPanel->hide();
}

// Defined here because deleting the value frame needs its complete type, which the header only
// declares.
TXbrlDefinitionViewFrame::~TXbrlDefinitionViewFrame() = default;

// The join option is saved even when there is no value frame.
void TXbrlDefinitionViewFrame::Save()
{
    if (!m_definition)
        return;
    if (m_valueFrame)
        m_valueFrame->SaveValue();
    m_definition->JoinDuplicates = m_joinDuplicatesCheckBox->isChecked();
}

void TXbrlDefinitionViewFrame::ShowValue(TXbrlValueDefinition* definition, TXbrlExportSettings* settings,
                                         bool periodHidden, TXbrlTaxonomy* taxonomy)
{
    // Has to run before the frame and the definition are replaced, or the old edits would be lost
    // or land in the wrong definition.
    Save();
    m_valueFrame.reset();
    m_definition = definition;
    m_taxonomyPanel->setVisible(definition != nullptr);
    if (!definition)
        return;
    m_taxonomyEdit->setText(QString::number(definition->TaxonomyId));
    m_joinDuplicatesCheckBox->setChecked(definition->JoinDuplicates);
    // Without settings or taxonomy, just the taxonomy row is shown.
    if (!settings || !taxonomy)
        return;
    AttachElementSetting(*definition, *settings);
    if (!definition->ElementSetting)
        return;
    // Held locally until it is filled. If ShowValue raises, the frame is freed and m_valueFrame
    // stays null, so a later save skips it.
    std::unique_ptr<IXbrlValueBaseView> frame = CreateValueFrame();
    frame->ShowValue(*settings, *definition, periodHidden, *taxonomy);
    QWidget* control = frame->GetControl();
    control->setFocusPolicy(Qt::NoFocus);
    m_contentLayout->insertWidget(1, control);
    m_valueFrame = std::move(frame);
}

// Needs a definition whose ElementSetting is set, which ShowValue checks first.
std::unique_ptr<IXbrlValueBaseView> TXbrlDefinitionViewFrame::CreateValueFrame() const
{
    const TXbrlExportElementSetting& setting = *m_definition->ElementSetting;
    // Tested before the kind: an item that has a DimensionOwner gets the dimension frame, not the
    // default one.
    if (setting.DimensionOwner)
        return std::make_unique<TXbrlDimensionValueFrame>();
    switch (setting.Kind) {
    case xekItem:
        return std::make_unique<TXbrlDefaultValueFrame>();
    case xekTuple:
        return std::make_unique<TXbrlTupleValueFrame>();
    case xekDimensional:
        return std::make_unique<TXbrlDimensionValueFrame>();
    default:
        throw EXbrlError(QStringLiteral("TXbrlDefinitionViewFrame.ShowValue: Not a valid kind."));
    }
}

TXbrlDefinitionView::TXbrlDefinitionView(QWidget* parent)
    : QWidget(parent), m_frame(new TXbrlDefinitionViewFrame(this))
{
    setObjectName(QStringLiteral("XbrlDefinitionView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

#include "moc_XbrlDefinitionView.cpp"
