/*
 * Lets the user choose the amount unit and passes it to the group's income and balance layouts and
 * its note table. Update goes the other way and sets the combo box from the income layout. Both
 * look up the root afresh on each call.
 */
#include "tables/ui/NoValorFrame.h"

#include "group/NoteTableHooks.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"

#include <QHBoxLayout>

TNoValorFrame::TNoValorFrame(QWidget* parent) : QFrame(parent), m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("ValorComboBox"));
    // The position is the value scale itself, passed on unconverted, so the order can't change
    // freely.
    m_combo->addItems({QStringLiteral("Vis i kr"), QStringLiteral("Vis i tusen kr"), QStringLiteral("Vis i millioner kr")});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this, &TNoValorFrame::ValorComboBoxChange);
}

IGroupRoot* TNoValorFrame::Root() const
{
    // Without a root of its own the frame follows the global group root.
    return m_root ? m_root : GetVnGroupRoot();
}

void TNoValorFrame::Update()
{
    IGroupRoot* root = Root();
    TVnRowManager* income = root ? root->IncomeLayout() : nullptr;
    m_updating = true;
    m_combo->setCurrentIndex(income ? income->ValueScale() : vsNothing);
    m_updating = false;
}

void TNoValorFrame::ValorComboBoxChange(int index)
{
    IGroupRoot* root = Root();
    if (m_updating || !root || index < 0)
        return;
    const TVnRowManager* income = root->IncomeLayout();
    // Compared before the loop, which would make both values equal. Going from 0 to 2 marks the
    // group modified; choosing 2 again doesn't.
    const bool changed = !income || income->ValueScale() != index;
    // Both statements and the note tables show one unit.
    for (TVnRowManager* layout : {root->IncomeLayout(), root->BalanceLayout()}) {
        if (layout)
            layout->SetValueScale(index);
    }
    if (TVnRoot* group = TVnRoot::FindById(root->RootId())) {
        if (IVnNoteTable* notes = FindNoteTable(*group))
            notes->SetValueScale(index);
        // The layouts keep the unit with the group, so the group has changed.
        if (changed)
            group->SetModified(true);
    }
}

#include "moc_NoValorFrame.cpp"
