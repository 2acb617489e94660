/*
 * Edits the member of one dimension, either picked from a combo box or typed as text. One of the
 * two Init methods stores the dimension and shows the matching control, and TakeValue later uses
 * that control's visibility to tell which kind it is. The last explicit choice is kept in the
 * settings under the member list's Ref and is offered again for values that have none.
 */
#include "docgen/ui/XbrlDimensionFrame.h"

#include "System/Base/ZolSettings.h"
#include "docgen/xbrl/XbrlExportSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// InitExplicitMember reads from this section and TakeValue writes to it, with the member list's
// Ref as the name.
const QString kXbrlDefaultDimensionSection = QStringLiteral("Xbrl-defaultdimension");

// A list captioned "Region" with the kind "Typed dimension" gives: Dimension "Region" (Typed
// dimension):
QString XbrlDimensionCaption(const TDimensionMemberList& list, const QString& kind)
{
    return QStringLiteral("Dimension \"%1\" (%2):").arg(list.Caption, kind);
}

} // namespace

TXbrlDimensionFrame::TXbrlDimensionFrame(QWidget* parent)
    : QFrame(parent)
    , m_captionLabel(new QLabel(this))
    , m_memberComboBox(new QComboBox(this))
    , m_typedEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("XbrlDimensionFrame"));
    m_captionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    m_memberComboBox->setObjectName(QStringLiteral("MemberComboBox"));
    m_typedEdit->setObjectName(QStringLiteral("TypedEdit"));
    m_typedEdit->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(m_captionLabel);
    layout->addWidget(m_memberComboBox, 1);
    layout->addWidget(m_typedEdit, 1);
}

// The dimension must have ExplicitMembers, which is dereferenced unchecked, and must outlive the
// frame's use, as its address is kept. The number is appended to the object name, so 2 gives
// "XbrlDimensionFrame2".
void TXbrlDimensionFrame::InitExplicitMember(TDimension& dimension, const QString& value, int number)
{
    m_dimension = &dimension;
    const TDimensionMemberList& members = *dimension.ExplicitMembers;
    setObjectName(objectName() + QString::number(number));
    m_captionLabel->setText(XbrlDimensionCaption(members, QStringLiteral("Explicit dimension")));
    QString shown = value;
    if (shown.isEmpty())
        TZOLSettings::GetInstance().ReadString(kXbrlDefaultDimensionSection, members.Ref, shown, false);
    m_memberComboBox->clear();
    int selected = -1;
    for (const TDimensionMember& member : members.Members) {
        // The count before adding is the row the member will get: a match on the third member
        // yields 2. The first match wins if content ids repeat.
        if (selected < 0 && member.ContentId == shown)
            selected = m_memberComboBox->count();
        m_memberComboBox->addItem(member.Caption);
    }
    // Set even when it is -1, because Qt selects the first entry added to an empty combo box, and
    // an unmatched value must show no member.
    m_memberComboBox->setCurrentIndex(selected);
    m_memberComboBox->show();
    m_typedEdit->hide();
}

void TXbrlDimensionFrame::InitTypedMember(TDimension& dimension, const QString& value, int number)
{
    m_dimension = &dimension;
    setObjectName(objectName() + QString::number(number));
    // Checked before the list is dereferenced; a missing or empty list raises as well.
    if (!dimension.TypedMembers || dimension.TypedMembers->Members.size() != 1)
        throw EXbrlError(QStringLiteral("TXbrlDimensionFrame.InitTypedMember: More than one typed member in dimension."));
    m_captionLabel->setText(XbrlDimensionCaption(*dimension.TypedMembers, QStringLiteral("Typed dimension")));
    m_typedEdit->setText(value);
    m_typedEdit->show();
    m_memberComboBox->hide();
}

QString TXbrlDimensionFrame::TakeValue()
{
    // Asks whether the edit would be visible if this frame were, so the answer holds while the
    // dialog is hidden.
    if (m_typedEdit->isVisibleTo(this))
        return m_typedEdit->text();
    if (!m_dimension || !m_dimension->ExplicitMembers)
        return QString();
    const int index = m_memberComboBox->currentIndex();
    const auto& members = m_dimension->ExplicitMembers->Members;
    // Rows follow the order of Members, so the index serves for both. No selection gives an empty
    // value.
    if (index < 0 || size_t(index) >= members.size())
        return QString();
    const QString value = members[size_t(index)].ContentId;
    // An empty id is not stored, so it cannot wipe out the remembered member.
    if (!value.isEmpty())
        TZOLSettings::GetInstance().WriteString(kXbrlDefaultDimensionSection, m_dimension->ExplicitMembers->Ref, false, value);
    return value;
}

#include "moc_XbrlDimensionFrame.cpp"
