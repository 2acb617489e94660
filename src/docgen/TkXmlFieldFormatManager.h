#pragma once

#include "docgen/AutoNames.h"
#include "docgen/FieldFormat.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The named field formats of a node, a document or a compile run. A new list holds the ten
// numbering formats "incA" to "incJ" (the series of the numbering dialog). Formats that node text
// needs get automatic names: "F" and a counter. Names compare exactly.
class TTkXMLFieldFormatManager
{
public:
    TTkXMLFieldFormatManager();

    int GetCount() const { return int(m_formats.size()); }
    // EListError for an index outside the list.
    TFieldFormat* GetFormat(int index) const;
    int AutoCounter() const { return m_autoCounter; }
    // Pairs of (name as read, name in the list) of the last merging read.
    const vn::docgen::TReadRenames& ReadRenames() const { return m_readRenames; }

    // Takes the format over under the name; an empty name becomes the next automatic name. When
    // a format of that name is listed, the new one is freed. Returns the name in both cases.
    QString AddFormat(const QString& name, std::unique_ptr<TFieldFormat> format);
    void DeleteFormat(const QString& name);
    TFieldFormat* FindFormat(const QString& name) const;
    // The name of the first listed format equal to it; empty when none.
    QString FindEqualFormat(const TFieldFormat& format) const;
    // The name of an equal listed format, else the automatic name of a copy added to the list.
    QString GetFormatName(const TFieldFormat& format);
    QString GetFormatNameFor(const QString& description);
    // Empty for an empty name and for a name not in the list.
    QString GetFormatDescription(const QString& name) const;
    static bool IsAutomaticFormatName(const QString& name);
    // Frees the automatic formats and starts their names at "F0" again.
    void RemoveAutoFormats();
    void Clear();
    // A list holding copies of exactly these formats, so that stored numbering formats the user
    // edited stay in force in the copy.
    std::unique_ptr<TTkXMLFieldFormatManager> Clone() const;
    // Reads the format elements of a "special-field-formats" element. Without merging a format
    // takes the place of a listed one of the same name (a stored, edited "incA" replaces the
    // built-in one); with merging, formats equal to listed ones are not added and ReadRenames
    // records the names that changed. Exception "Unsupported kind in
    // TTkXMLFieldFormatManager.ReadXML" for an unknown element; the formats read so far stay.
    void ReadXML(const vn::XmlNode& element, bool merge);
    // Every format, or only the automatic ones, in list order.
    void WriteXML(vn::XmlNode element, bool automaticOnly) const;
    QString MapReadName(const QString& name) const;

private:
    struct TEmpty {};
    explicit TTkXMLFieldFormatManager(TEmpty) {}
    void ReadMerging(std::unique_ptr<TFieldFormat> format);
    void ReadAsIs(std::unique_ptr<TFieldFormat> format);

    std::vector<std::unique_ptr<TFieldFormat>> m_formats;
    int m_autoCounter = 0;
    vn::docgen::TReadRenames m_readRenames;
};
