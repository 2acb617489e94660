/*
 * Builds a captioned grid of radio buttons whose ids in the button group equal their item
 * positions, so the choice is read and set by index directly through the group.
 */
#include "dc/ui/ZolAddressRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TZolAddressRadioGroup::TZolAddressRadioGroup(const QString& name, const QString& caption, const QStringList& items,
                                             int columns, QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        m_buttons->addButton(button, i);
        // Cells fill row by row: with 3 columns, item 4 goes to row 1, column 1. The column count
        // is a divisor and must not be zero.
        layout->addWidget(button, i / columns, i % columns);
    }
    // The group reports the button going off as well as the one going on; passing on only the
    // latter gives one Changed per new choice.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            emit Changed();
    });
}

int TZolAddressRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TZolAddressRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // A group without exclusivity can be left with no choice.
    m_buttons->setExclusive(false);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setChecked(false);
    m_buttons->setExclusive(true);
}

#include "moc_ZolAddressRadioGroup.cpp"
