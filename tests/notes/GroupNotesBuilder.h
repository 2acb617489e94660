#pragma once

// Year-end notes for every company of a group, as companies bring them: each note a text, a
// header and a table of a key text and two amounts with sums; the group's notes take them as a
// merge does (attached, ordered by the company list, connected).

#include "System/Base/modelview/MvValueNodes.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CompanyListTestSupport.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "notes/NoteListGroup.h"
#include "notes/VnNoteManager.h"

#include <optional>

namespace notesbuild {

// A parent and subsidiaries "900000000", "900000001", ..., each with `accounts` accounts, added
// as the import adds companies (in one update of the forms and of the income layout).
inline void AddGroupCompanies(TVnRoot& root, int count, int accounts)
{
    std::optional<TDcUpdateBracket> bracket(std::in_place, root.RootId());
    if (!root.IncomeLayout())
        root.SetResultLayout(std::make_unique<TResultatAvsInd>(&root));
    root.IncomeLayout()->BeginUpdate();
    const int step = std::max(1, 8000 / std::max(1, accounts));
    TCompanyList* list = root.GetCompanyList();
    for (int c = 0; c < count; ++c) {
        std::vector<std::pair<int32_t, double>> balances;
        for (int a = 0; a < accounts; ++a)
            balances.emplace_back(1000 + a * step, 100.0 * (a % 7 + 1) * (a % 2 ? -1 : 1));
        auto company = grouptest::MakeCompany(&root, QString::number(900000000 + c),
                                              QStringLiteral("Selskap %1 AS").arg(c), balances,
                                              QStringLiteral("01012021-31122021"));
        if (c == 0)
            list->AddGroupCompany(std::move(company));
        else
            list->AddOwnedCompany(std::move(company), false);
    }
    root.IncomeLayout()->EndUpdate();
    bracket.reset();
    TBroadcast::Send(&root, kbcGroupDataChanged);
}

// Plain: a short text and whole amounts. Filed: as companies file their notes, a text with
// Norwegian and Swedish letters, the amounts in øre, "I år" the closing and "I fjor" the opening
// column. Identical: every row ("Post", 0, 0), notes that pack some 300 to 1.
enum class TNoteShape { Plain, Filed, Identical };

inline TColumns NoteTableColumns(TNoteShape shape = TNoteShape::Plain)
{
    TColumns columns(3);
    columns[0].FieldType = nftText;
    columns[0].Header = QStringLiteral("Post");
    columns[0].Set(coSumEqual);
    for (int c = 1; c < 3; ++c) {
        columns[size_t(c)].FieldType = nftAmount;
        columns[size_t(c)].Header = c == 1 ? QStringLiteral("I år") : QStringLiteral("I fjor");
        columns[size_t(c)].Set(coHasSum);
    }
    if (shape == TNoteShape::Filed) {
        columns[1].Set(coUB);
        columns[2].Set(coIB);
    }
    for (TColumn& column : columns)
        column.ReportWidth = 30;
    return columns;
}

// Amount of column 1 in row r of company number c (counted from 0), and of column 2.
inline double FirstAmount(int company, int row)
{
    return 1000.0 * (company + 1) + row;
}
inline double SecondAmount(int, int row)
{
    return row;
}
// The same for filed notes: 3 001.50 in the first row of the parent company.
inline double FiledFirstAmount(int company, int row)
{
    return 3000.5 + row + 1 + 10.25 * company;
}
inline double FiledSecondAmount(int company, int row)
{
    return 2000.75 + row + company;
}

// Note n of company c: a text, a header and a table of `rows` rows keyed "Post r".
inline std::unique_ptr<TNote> CompanyNote(int company, int note, int rows, TNoteShape shape = TNoteShape::Plain)
{
    const bool filed = shape == TNoteShape::Filed;
    const QString id = QStringLiteral("{%1-0000-4000-8000-%2}")
                           .arg(company + 1, 8, 16, QChar(u'0'))
                           .arg(note + 1, 12, 16, QChar(u'0'));
    std::unique_ptr<TNote> made = TNote::Create(id, QStringLiteral("Note %1").arg(note + 1), QStringLiteral("TYP"));
    auto text = TTextGroup::Create();
    text->SetText(filed ? QStringLiteral("Tillgångarna redovisas till anskaffningsvärde med avdrag för ackumulerade "
                                         "avskrivningar. Selskap %1 vurderer post %2 til virkelig verdi på "
                                         "balansedagen, og forskjellen føres mot egenkapitalen (ÆØÅ æøå ÄÖ äö).")
                              .arg(company)
                              .arg(note)
                        : QStringLiteral("Selskap %1 gjør rede for post %2 slik årsregnskapsloven krever.").arg(company).arg(note));
    made->AddChild(std::move(text));
    const TColumns columns = NoteTableColumns(shape);
    made->AddChild(TListHeaderGroup::Create(columns, OptionBit(loUseHeader)));
    auto table = TListGroup::Create(columns, OptionBit(loUseHeader), rows);
    while (table->RowCount() < rows)
        table->Grid()->AddRow();
    const bool identical = shape == TNoteShape::Identical;
    for (int r = 0; r < rows && identical; ++r) {
        static_cast<TStrMd*>(table->Grid()->GetCell(0, r))->SetValue(QStringLiteral("Post"));
        static_cast<TFloatMd*>(table->Grid()->GetCell(1, r))->SetValue(0.0);
        static_cast<TFloatMd*>(table->Grid()->GetCell(2, r))->SetValue(0.0);
    }
    for (int r = 0; r < rows && !identical; ++r) {
        static_cast<TStrMd*>(table->Grid()->GetCell(0, r))->SetValue(QStringLiteral("Post %1").arg(r + 1));
        static_cast<TFloatMd*>(table->Grid()->GetCell(1, r))
            ->SetValue(filed ? FiledFirstAmount(company, r) : FirstAmount(company, r));
        static_cast<TFloatMd*>(table->Grid()->GetCell(2, r))
            ->SetValue(filed ? FiledSecondAmount(company, r) : SecondAmount(company, r));
    }
    made->AddChild(std::move(table));
    return made;
}

// Every company of the group (the parent first) brings `notes` notes of `rows` table rows.
inline void GiveGroupNotes(TVnRoot& root, int notes, int rows, TNoteShape shape = TNoteShape::Plain)
{
    TVnNoteManager* manager = GetVnNoteManager(root);
    TCompanyList* list = root.GetCompanyList();
    std::vector<TJuridicalPerson*> companies;
    if (TJuridicalPerson* parent = list->GetParentCompany())
        companies.push_back(parent);
    for (int i = 0; i < list->GetChildCount(); ++i) {
        if (TJuridicalPerson* company = list->GetChildCompany(i))
            companies.push_back(company);
    }
    for (size_t c = 0; c < companies.size(); ++c) {
        TNoteManager set;
        set.SetCompanyId(companies[c]->CompanyId());
        set.SetCompanyName(companies[c]->Name());
        for (int n = 0; n < notes; ++n)
            set.AddChild(CompanyNote(int(c), n, rows, shape));
        manager->Notes().AttachCompanyNotes(set);
    }
    manager->UpdateCompanyOrder();
}

// One company's note as it brings it: a text, a header and a table of `rows` rows whose cells are
// left empty, or whose first cells hold `keyLength` characters, a key of each row's own that the
// sums leave alone.
inline std::unique_ptr<TNote> ShapedNote(int rows, const QString& text, int keyLength)
{
    std::unique_ptr<TNote> made = TNote::Create(QStringLiteral("{00000001-0000-4000-8000-000000000001}"),
                                                QStringLiteral("Note 1"), QStringLiteral("TYP"));
    auto textGroup = TTextGroup::Create();
    textGroup->SetText(text);
    made->AddChild(std::move(textGroup));
    TColumns columns = NoteTableColumns();
    // Keys of their own sum to no rows of theirs: the sum note holds the amounts' sums alone.
    columns[0].Set(coSumEqual, keyLength == 0);
    made->AddChild(TListHeaderGroup::Create(columns, OptionBit(loUseHeader)));
    auto table = TListGroup::Create(columns, OptionBit(loUseHeader), rows);
    while (table->RowCount() < rows)
        table->Grid()->AddRow();
    for (int r = 0; keyLength > 0 && r < rows; ++r)
        static_cast<TStrMd*>(table->Grid()->GetCell(0, r))->SetValue(QStringLiteral("%1").arg(r, keyLength, 10, QChar(u'0')));
    made->AddChild(std::move(table));
    return made;
}

// The parent company of the group brings that one note.
inline void GiveShapedNote(TVnRoot& root, int rows, const QString& text, int keyLength)
{
    TJuridicalPerson* parent = root.GetCompanyList()->GetParentCompany();
    TNoteManager set;
    set.SetCompanyId(parent->CompanyId());
    set.SetCompanyName(parent->Name());
    set.AddChild(ShapedNote(rows, text, keyLength));
    GetVnNoteManager(root)->Notes().AttachCompanyNotes(set);
    GetVnNoteManager(root)->UpdateCompanyOrder();
}

} // namespace notesbuild
