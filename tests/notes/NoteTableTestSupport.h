/*
 * Builds a small group of three companies whose notes are parsed from XML text, and gives tests
 * short ways to reach the consolidated note table. ExampleGroup creates the root, takes the note
 * manager from it and then adds the companies one by one. AddCompany puts each company in the
 * root's list before it hands over the notes. Saved and Load carry the manager's state through
 * memory, so a round trip needs no file.
 */
#pragma once

#include "common/TestSupport.h"
#include "group/CompanyList.h"
#include "group/ConsolidatedDataXml.h"
#include "group/GroupLibrary.h"
#include "group/JuridicalPerson.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnRoot.h"
#include "notes/NoteTableManager.h"
#include "notes/NotesLibrary.h"

#include <QBuffer>
#include <QTest>
#include <memory>

// A group with the notes of the worked example: the parent's note 5 "Varige driftsmidler" (kind
// "VDM") and cash-flow note 20; subsidiary A with "VDM" note 4 of the same name in other case and
// a cash-flow note 3; subsidiary B with "VDM" notes 5 "Maskiner" and 6 "Bygninger".
namespace notetabletest {

inline void RegisterNoteTableClasses()
{
    RegisterGroup();
    RegisterNotes();
}

inline std::unique_ptr<TConsolidatedDataXml> NotesOf(const QString& xml)
{
    auto notes = std::make_unique<TConsolidatedDataXml>();
    // The callers pass sibling Note elements, which are not a well-formed document by themselves,
    // so one root element is put around them.
    notes->LoadFromString(QStringLiteral("<ConsolidatedData>") + xml + QStringLiteral("</ConsolidatedData>"));
    return notes;
}

inline QString ParentNotes()
{
    return QStringLiteral(
        "<Note Id=\"P5\" NoteId=\"VDM\" NoteNumber=\"5\" Name=\"Varige driftsmidler\">"
        "<Field FieldNo=\"10\" Name=\"Inngående\">1000000</Field><Field FieldNo=\"11\" Name=\"Tilgang\">250000</Field>"
        "<Field FieldNo=\"12\" Name=\"Avgang\">0</Field></Note>"
        "<Note Id=\"P20\" NoteId=\"KOSA\" NoteNumber=\"20\" Name=\"Kontantstrøm\">"
        "<Field FieldNo=\"1\" Name=\"Resultat\">5000</Field></Note>");
}

inline QString NotesOfA()
{
    return QStringLiteral(
        "<Note Id=\"A4\" NoteId=\"VDM\" NoteNumber=\"4\" Name=\"varige driftsmidler\">"
        "<Field FieldNo=\"10\">400000</Field><Field FieldNo=\"11\">60000</Field><Field FieldNo=\"12\">-30000</Field></Note>"
        "<Note Id=\"A3\" NoteId=\"KOSA\" NoteNumber=\"3\" Name=\"Kontantstrømoppstilling\">"
        "<Field FieldNo=\"1\">700</Field></Note>");
}

inline QString NotesOfB()
{
    // Field 13 occurs here and in neither of the other companies, and "Bygninger" has no field 11
    // or 12. The two notes together hold 200000 + 50000 = 250000 in field 10.
    return QStringLiteral(
        "<Note Id=\"B5\" NoteId=\"VDM\" NoteNumber=\"5\" Name=\"Maskiner\">"
        "<Field FieldNo=\"10\">200000</Field><Field FieldNo=\"11\">0</Field><Field FieldNo=\"13\">99999</Field></Note>"
        "<Note Id=\"B6\" NoteId=\"VDM\" NoteNumber=\"6\" Name=\"Bygninger\"><Field FieldNo=\"10\">50000</Field></Note>");
}

inline TJuridicalPerson* AddCompany(TVnRoot& root, const QString& id, const QString& shortName, bool parent,
                                    const QString& notes)
{
    auto company = std::make_unique<TJuridicalPerson>(&root);
    company->SetCompanyId(id);
    company->SetCompanyName(shortName + QStringLiteral(" AS"));
    company->SetShortName(shortName);
    company->Period = QStringLiteral("01012021-31122021");
    // Ownership moves to the list here, so the code below uses the returned pointer and not
    // company, which is empty after the move.
    TJuridicalPerson* added = root.GetCompanyList()->AddCompany(std::move(company), parent, false);
    // The notes arrive after the company is in the group. A company given an empty string keeps
    // the notes it was created with.
    if (added && !notes.isEmpty())
        added->ReplaceNotes(*NotesOf(notes));
    return added;
}

inline TNoNoteManager* ManagerOf(TVnRoot& root)
{
    // The result is null when the root's note table is of another type.
    return dynamic_cast<TNoNoteManager*>(GetNoteTable(root));
}

// The example built through the company list: the manager exists from the start and follows the
// companies as they come.
struct ExampleGroup
{
    // Members are initialised in the order they are declared: root must come first, and manager
    // must come before the companies for it to see them being added.
    std::unique_ptr<TVnRoot> root = std::make_unique<TVnRoot>();
    TNoNoteManager* manager = ManagerOf(*root);
    TJuridicalPerson* parent = AddCompany(*root, QStringLiteral("900000001"), QStringLiteral("Mor"), true, ParentNotes());
    TJuridicalPerson* a = AddCompany(*root, QStringLiteral("900000002"), QStringLiteral("A"), false, NotesOfA());
    TJuridicalPerson* b = AddCompany(*root, QStringLiteral("900000003"), QStringLiteral("B"), false, NotesOfB());

    TConsolidatedDataVantrolNoteXml* Note(const QString& id) const
    {
        // The result is null when no note has the id or when the note is of another class.
        return dynamic_cast<TConsolidatedDataVantrolNoteXml*>(manager->NoteList().FindNote(id));
    }
    TConsolidatedDataVantrolNoteFieldXml* Field(int fieldNo) const
    {
        // Looks in the parent's note P5, which must exist in the table when this is called.
        return dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(Note(QStringLiteral("P5"))->FindField(fieldNo, -1, true));
    }
};

inline QByteArray Saved(TNoNoteManager& manager)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    manager.SaveToStream(buffer);
    // The array is returned by value, so the bytes outlive the local buffer.
    return buffer.data();
}

inline void Load(TNoNoteManager& manager, const QByteArray& bytes)
{
    QBuffer buffer;
    // The data must be set before the buffer is opened, since QBuffer ignores setData while it is
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    manager.LoadFromStream(buffer);
}

} // namespace notetabletest
