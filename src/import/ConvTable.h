#pragma once

#include "System/Base/ZolGlobal.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// One version record of the conversion table.
struct TConvVersionRec
{
    QString Version;
    int FirstForm = 0;
    int LastForm = 0;
    bool Break = false;
};

struct TConvFormRec
{
    std::uint8_t Kind = 0;
    int FirstField = 0;
    int LastField = 0;
    QString FormId;
    std::int32_t PageKey = 0;
};

struct TConvFieldRec
{
    int OldField = 0;
    std::uint8_t NewModule = 0;
    std::uint8_t NewPage = 0;
    int NewField = 0;
    QString Flags;
    QString NewFormId;
    int EngineFieldId = 0;
    std::uint8_t NewPageKey = 0;
};

// Where one value goes: the in-out values of the table lookup.
struct TConvLookup
{
    QString FormId;
    std::uint8_t ModuleLetter = 0;
    std::uint8_t PageByte = 0;
    std::int32_t PageKey = 0;
    int Field = 0;
    int EngineFieldId = -1;
    int RowChar = 0;      // 1 to 30; 0 none
    int SpecialCode = 0;  // 128 to 255; 0 none
    QString FlagLetters;  // the letters of "e" to "p" met on the way, each once

    bool Has(char letter) const { return FlagLetters.contains(QLatin1Char(letter)); }
    // Kept for an engine message / a module value.
    bool KeptForEngine() const;
    bool KeptForModule() const;
};

// The conversion table file: which fields of which forms moved where, per older program version.
class TConvTable
{
public:
    static constexpr int kVersionRecSize = 68;
    static constexpr int kFormRecSize = 30;
    static constexpr int kFieldRecSize = 34;
    static constexpr int kFieldsPerBlock = 1927;

    // Reads the whole file; raises EInOutError for a missing or short file.
    void Load(const QString& fileName);
    void LoadBytes(const QByteArray& bytes);

    // The file, program and break positions for the document's and the program's versions. A
    // document version the table does not list starts at the first version record above it.
    void SetPositions(const QString& documentVersion, const QString& programVersion);
    int FilePosition() const { return m_filePos; }
    int ProgramPosition() const { return m_programPos; }
    bool BreakBetween() const { return m_breakBetween; }

    // Walks the versions from the file position to the program position and maps the value.
    void Lookup(TConvLookup& value) const;
    // The form creation search: 1 = not listed, 0 = listed and not created, 2 = listed and created.
    int FormCreation(const QString& formId) const;
    // Whether a form record of some version lists the form id with the page key.
    bool ListsForm(const QString& formId, std::int32_t pageKey) const;

    int VersionCount() const { return int(m_versions.size()); }
    int FormCount() const { return int(m_forms.size()); }
    const TConvVersionRec& Version(int n) const { return m_versions[size_t(n - 1)]; }
    const TConvFormRec& Form(int n) const { return m_forms[size_t(n - 1)]; }
    const TConvFieldRec& Field(int n) const;

private:
    int PositionOf(const QString& version) const;
    bool FindForm(const TConvVersionRec& version, const QString& formId, std::int32_t pageKey, int& found) const;
    bool MapField(const TConvFormRec& form, TConvLookup& value) const;

    std::vector<TConvVersionRec> m_versions;
    std::vector<TConvFormRec> m_forms;
    // Blocks of at most kFieldsPerBlock records, as the file's readers have always kept them.
    std::vector<std::vector<TConvFieldRec>> m_fieldBlocks;
    int m_fieldCount = 0;
    int m_filePos = 0;
    int m_programPos = 0;
    bool m_breakBetween = false;
};
