/*
 * Edits one value definition in place: ShowValue stores pointers to the settings and the value and
 * fills the widgets from them, and SaveValue later reads the widgets back through the same value
 * pointer. Stored period and decimals numbers are turned into table texts for display and back
 * into indexes on saving. The dimension frame reuses the plain frame's display and save steps and
 * adds one sub-frame per dimension, matched to the value's dimension texts by position. The tuple
 * frame displays its element and keeps no pointer. The value shown has to stay alive until another
 * is shown or the frame is no longer used.
 */
#include "docgen/ui/XbrlValueFrames.h"

#include "docgen/ui/XbrlDimensionFrame.h"
#include "docgen/xbrl/XbrlTaxonomy.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* XbrlValueReadOnlyEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QComboBox* XbrlValueChoice(const QString& name, QWidget* parent)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    return choice;
}

// Period, decimals and unit entries are matched without case; a text in no entry selects none.
void XbrlValueSelectText(QComboBox* choice, const QString& text)
{
    // Empty text is turned into index -1 before the search, so it cannot match an entry that is
    // itself empty. findText also gives -1 for no match, which clears the selection.
    choice->setCurrentIndex(text.isEmpty() ? -1 : choice->findText(text, Qt::MatchFixedString));
}

template <size_t N>
QString XbrlValueTableText(const std::array<QString, N>& table, int index)
{
    // The sign is tested before the cast, because a negative index cast to size_t would become a
    // huge number. With a table of 4 texts, index 3 gives the last one and index 4 gives an empty
    // text, which then selects nothing.
    return index >= 0 && size_t(index) < N ? table[size_t(index)] : QString();
}

} // namespace

void FillUnitChoice(QComboBox* choice, const TXbrlUnitList& units, const QString& type)
{
    // The text is read before clear() empties the combo. Adding the first item to an empty combo
    // makes it current, so the selection at the end is also needed to get back to no choice when
    // the old unit does not serve the new type.
    const QString text = choice->currentText();
    choice->clear();
    for (int i = 0; i < units.GetCount(); ++i) {
        if (units.GetItem(i)->SupportsType(type))
            choice->addItem(units.GetItem(i)->Id);
    }
    XbrlValueSelectText(choice, text);
}

// Each panel is the parent of its combos and check box, so it must be constructed before them.
// Members are initialised in the order the header declares them, not in the order written here, so
// the panels have to stay declared ahead of their children.
TXbrlDefaultValueFrame::TXbrlDefaultValueFrame(QWidget* parent)
    : QFrame(parent)
    , m_elementEdit(XbrlValueReadOnlyEdit(QStringLiteral("ElementEdit"), this))
    , m_typeEdit(XbrlValueReadOnlyEdit(QStringLiteral("TypeEdit"), this))
    , m_dimensionLayout(new QVBoxLayout)
    , m_periodPanel(new QWidget(this))
    , m_periodComboBox(XbrlValueChoice(QStringLiteral("PeriodComboBox"), m_periodPanel))
    , m_startPeriodCheckBox(new QCheckBox(QStringLiteral("Start of period"), m_periodPanel))
    , m_numericPanel(new QWidget(this))
    , m_unitComboBox(XbrlValueChoice(QStringLiteral("UnitComboBox"), m_numericPanel))
    , m_decimalsComboBox(XbrlValueChoice(QStringLiteral("DecimalsComboBox"), m_numericPanel))
{
    setObjectName(QStringLiteral("XbrlDefaultValueFrame"));
    m_periodPanel->setObjectName(QStringLiteral("PeriodPanel"));
    m_numericPanel->setObjectName(QStringLiteral("NumericPanel"));
    m_startPeriodCheckBox->setObjectName(QStringLiteral("StartPeriodCheckBox"));
    m_startPeriodCheckBox->setToolTip(QStringLiteral(
        "Checking this will create an Instant date at the beginning of the financial year (default at the end)"));
    for (const QString& name : kXbrlPeriodNames)
        m_periodComboBox->addItem(name);
    for (const QString& text : kXbrlDecimalsTexts)
        m_decimalsComboBox->addItem(text);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Element:"), m_elementEdit);
    fields->addRow(QStringLiteral("Type:"), m_typeEdit);

    auto* period = new QFormLayout(m_periodPanel);
    period->setContentsMargins(0, 0, 0, 0);
    period->addRow(QStringLiteral("Period:"), m_periodComboBox);
    period->addRow(QString(), m_startPeriodCheckBox);
    auto* numeric = new QFormLayout(m_numericPanel);
    numeric->setContentsMargins(0, 0, 0, 0);
    numeric->addRow(QStringLiteral("Unit:"), m_unitComboBox);
    numeric->addRow(QStringLiteral("Decimals:"), m_decimalsComboBox);
    // Hiding the period panel moves the numeric panel to its place.
    auto* values = new QHBoxLayout;
    values->addWidget(m_periodPanel);
    values->addWidget(m_numericPanel);
    values->addStretch();

    // This layout stays empty for a plain item; the dimension frame adds its sub-frames to it
    // through DimensionLayout().
    m_dimensionLayout->setContentsMargins(0, 0, 0, 0);
    m_dimensionLayout->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(m_dimensionLayout);
    layout->addLayout(values);
}

void TXbrlDefaultValueFrame::ShowValue(TXbrlExportSettings& settings, TXbrlValueBase& value, bool periodHidden,
                                       TXbrlTaxonomy& taxonomy)
{
    m_settings = &settings;
    m_value = &value;
    ShowCommon(value.ElementSetting->Ref, periodHidden, taxonomy);
}

// Needs m_settings and m_value to be set by the caller. The element text is a parameter because
// the plain frame shows the ref and the dimension frame the caption.
void TXbrlDefaultValueFrame::ShowCommon(const QString& elementText, bool periodHidden, TXbrlTaxonomy& taxonomy)
{
    const TXbrlExportElementSetting& setting = *m_value->ElementSetting;
    // A ref that names no element shows no type, offers no unit and no start of period.
    const TXbrlElement* element = taxonomy.FindElement(setting.Ref);
    const QString type = element ? element->Type : QString();
    m_elementEdit->setText(elementText);
    m_typeEdit->setText(type);
    // The unit list depends on the element type, so it is refilled before the value's own unit is
    // selected further down. The text it keeps from the value shown before is replaced there.
    FillUnitChoice(m_unitComboBox, m_settings->Units, type);
    XbrlValueSelectText(m_periodComboBox, XbrlValueTableText(kXbrlPeriodNames, m_value->Period));
    XbrlValueSelectText(m_decimalsComboBox, XbrlValueTableText(kXbrlDecimalsTexts, m_value->Decimals));
    // Enabling and checking are separate: a stored flag stays checked in a disabled box and is
    // saved back unchanged.
    m_startPeriodCheckBox->setEnabled(element && element->PeriodType == xptInstant);
    m_startPeriodCheckBox->setChecked(m_value->StartOfPeriod);
    // A value without a unit gets the first unit on offer, and SaveValue then stores that id even
    // if the user touched nothing.
    if (m_value->Unit.isEmpty() && m_unitComboBox->count() > 0)
        m_unitComboBox->setCurrentIndex(0);
    else
        XbrlValueSelectText(m_unitComboBox, m_value->Unit);
    // Hidden panels are still filled above, so SaveValue reads their widgets the same way whether
    // they are visible or not.
    m_numericPanel->setVisible(setting.Numeric);
    m_periodPanel->setVisible(!periodHidden);
}

void TXbrlDefaultValueFrame::SaveValue()
{
    if (!m_value)
        return;
    // The way back goes from text to index, mirroring ShowCommon, which went from index to text.
    m_value->Period = std::uint8_t(PeriodIndexOf(m_periodComboBox->currentText()));
    m_value->StartOfPeriod = m_startPeriodCheckBox->isChecked();
    m_value->Decimals = std::uint8_t(DecimalsIndexOf(m_decimalsComboBox->currentText()));
    m_value->Unit = m_unitComboBox->currentText();
}

TXbrlTupleValueFrame::TXbrlTupleValueFrame(QWidget* parent)
    : QFrame(parent), m_elementEdit(XbrlValueReadOnlyEdit(QStringLiteral("ElementEdit"), this))
{
    setObjectName(QStringLiteral("XbrlTupleValueFrame"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Element:"), m_elementEdit);
}

void TXbrlTupleValueFrame::ShowValue(TXbrlExportSettings&, TXbrlValueBase& value, bool, TXbrlTaxonomy&)
{
    m_elementEdit->setText(value.ElementSetting->Ref);
}

TXbrlDimensionValueFrame::TXbrlDimensionValueFrame(QWidget* parent) : TXbrlDefaultValueFrame(parent)
{
    setObjectName(QStringLiteral("XbrlDimensionValueFrame"));
}

void TXbrlDimensionValueFrame::ShowValue(TXbrlExportSettings& settings, TXbrlValueBase& value, bool periodHidden,
                                         TXbrlTaxonomy& taxonomy)
{
    // The base ShowValue is not called, as it would show the ref. The value and the dimension
    // owner must both be set before the sub-frames are built, because BuildDimensionFrames reads
    // them.
    m_settings = &settings;
    m_value = &value;
    m_dimensionOwner = value.ElementSetting->DimensionOwner;
    BuildDimensionFrames();
    ShowCommon(value.ElementSetting->Caption, periodHidden, taxonomy);
}

void TXbrlDimensionValueFrame::BuildDimensionFrames()
{
    // Entries can be null, which delete accepts. Deleting a widget also takes it out of its
    // layout, so the layout needs no clearing.
    for (TXbrlDimensionFrame* frame : m_dimensionFrames)
        delete frame;
    m_dimensionFrames.clear();
    if (!m_dimensionOwner || !m_dimensionOwner->Dimensions)
        return;
    const TDimensionList& dimensions = *m_dimensionOwner->Dimensions;
    for (size_t i = 0; i < dimensions.size(); ++i) {
        TDimension& dimension = *dimensions[i];
        // The value may hold fewer texts than the owner has dimensions; the rest start empty.
        const QString value = int(i) < m_value->DimensionValues.size() ? m_value->DimensionValues[int(i)] : QString();
        TXbrlDimensionFrame* frame = nullptr;
        // Explicit members win when a dimension has both kinds. An explicit list without members
        // falls through to the typed one.
        if (dimension.ExplicitMembers && !dimension.ExplicitMembers->Members.empty()) {
            frame = new TXbrlDimensionFrame(this);
            m_dimensionFrames.push_back(frame);
            frame->InitExplicitMember(dimension, value, int(i) + 1);
        } else if (dimension.TypedMembers) {
            frame = new TXbrlDimensionFrame(this);
            m_dimensionFrames.push_back(frame);
            frame->InitTypedMember(dimension, value, int(i) + 1);
        } else {
            // Neither members nor a typed list: nothing to choose, and the value stays as it is.
            m_dimensionFrames.push_back(nullptr);
            // The null keeps positions aligned: for explicit, neither, typed the list is frame,
            // null, frame, and the third frame still belongs to DimensionValues[2].
            continue;
        }
        DimensionLayout()->addWidget(frame);
    }
}

void TXbrlDimensionValueFrame::SaveValue()
{
    TXbrlDefaultValueFrame::SaveValue();
    // The base returns quietly when nothing is shown, so the pointer is tested again here.
    if (!m_value)
        return;
    // The value may have fewer dimensions by now than the frames show; none is written past them.
    const size_t count = std::min(m_dimensionFrames.size(), size_t(m_value->DimensionValues.size()));
    for (size_t i = 0; i < count; ++i) {
        if (m_dimensionFrames[i])
            m_value->DimensionValues[int(i)] = m_dimensionFrames[i]->TakeValue();
    }
}

#include "moc_XbrlValueFrames.cpp"
