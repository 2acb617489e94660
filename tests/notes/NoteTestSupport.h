#pragma once

#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteManager.h"
#include "notes/NotesLibrary.h"

#include <QVariant>
#include <initializer_list>

// Builders of small note trees for the notes tests.
namespace notestest {

inline void RegisterNoteClasses()
{
    RegisterMvModelClasses(TRegisteredModels::Instance());
    RegisterNotes();
}

inline TColumn MakeColumn(quint8 fieldType, std::initializer_list<TColumnOption> options = {})
{
    TColumn column;
    column.FieldType = fieldType;
    column.Header = fieldType == nftAmount ? QStringLiteral("Belopp") : QStringLiteral("Text");
    column.ReportWidth = 30;
    for (TColumnOption option : options)
        column.Set(option);
    return column;
}

inline TListOptions ListOptions(std::initializer_list<TListOption> options)
{
    TListOptions set = 0;
    for (TListOption option : options)
        set |= OptionBit(option);
    return set;
}

// Writes a row's values (texts as QString, amounts as double, check marks as bool), appending the
// row when the grid is one short.
inline void SetRow(TListGroup& table, int row, const QVariantList& values)
{
    while (table.RowCount() <= row)
        table.Grid()->AddRow();
    for (int c = 0; c < values.size(); ++c) {
        TFldMd* cell = table.Grid()->GetCell(c, row);
        if (auto* text = dynamic_cast<TStrMd*>(cell))
            text->SetValue(values[c].toString());
        else if (auto* amount = dynamic_cast<TFloatMd*>(cell))
            amount->SetValue(values[c].toDouble());
        else if (auto* check = dynamic_cast<TBoolMd*>(cell))
            check->SetValue(values[c].toBool());
    }
}

inline QString CellText(const TListGroup& table, int column, int row)
{
    return table.Grid()->GetCell(column, row)->AsString();
}

inline double CellAmount(const TListGroup& table, int column, int row)
{
    return table.Grid()->GetCell(column, row)->AsFloat();
}

inline double SumValue(const TListGroup& table, TNoteSumKind kind, int column)
{
    const TFloatMd* node = table.SumNode<TFloatMd>(column, kind);
    return node ? node->GetValue() : -1;
}

// A model manager whose root is an empty group note manager.
struct NotesTree
{
    TModelManager Manager;
    TNoteManager* Root = nullptr;

    NotesTree()
    {
        auto root = std::make_unique<TNoteManager>();
        Root = root.get();
        Manager.SetRootModel(std::move(root));
    }
};

// A company's note set holding the notes given.
inline std::unique_ptr<TNoteManager> CompanySet(const QString& companyId, const QString& companyName)
{
    auto set = std::make_unique<TNoteManager>();
    set->SetCompanyId(companyId);
    set->SetCompanyName(companyName);
    return set;
}

// The member's table of the first group of every member, in member order.
inline TListGroup* MemberTable(TNote* note, int group = 0)
{
    return dynamic_cast<TListGroup*>(note->Group(group));
}

} // namespace notestest
