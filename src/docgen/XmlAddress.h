#pragma once

#include "platform/XmlDom.h"
#include "System/Data/ZolAddress.h"

#include <QString>
#include <cstdint>
#include <memory>

class TRichTextStreamReader;
class TRichTextStreamWriter;

// The kinds of a special-field address, with the keyword that stands for them in XML and in
// descriptions.
enum TXMLAddressKind : std::uint8_t { akFE = 0, akDC = 1, akDC_Long = 2, akQ = 3, akCA = 4 };

// One special-field address of a generator node: a form field, a data-container value (by
// position or by long name), a value named by a long name, or a common report address. The
// node's texts name it; its description "{DC,F1,0,5,1,0}" is what the editing dialogs show.
class TXMLAddress
{
public:
    TXMLAddress() = default;
    // Reads an "addr-field" element. "Unknown kind in TXMLAddress.Create (<kind>)" for a kind
    // keyword that is none of the five; number parts that are not integers raise EConvertError.
    explicit TXMLAddress(const vn::XmlNode& element);
    static std::unique_ptr<TXMLAddress> CreateFromDescription(const QString& text);

    QString Name;
    std::uint8_t Kind = akFE;
    // 0 none, 1 number, 2 date, 3 boolean, 4 time, 5 string.
    std::uint8_t FieldType = 0;
    QString Form;
    std::int32_t Instance = 0;
    std::int32_t Page = 0;
    std::int32_t Field = 0;
    std::int32_t Row = 0;
    QString LongName;
    TZolAddressRef Address;
    // The stored "addr" element of a common address whose kind no registered factory knows,
    // written back as it was read.
    QString KeptXml;

    // Reads "{kind,...}"; a text without the braces leaves the address as it is. "Error in
    // TXMLAddress.ParseDescription (Kind)" for an unknown kind keyword.
    void ParseDescription(const QString& text);
    // "No implementation of kind in TXMLAddress.ToString" for a kind outside the five.
    QString ToString() const;
    // Kind first, then the parts the kind uses; Name and FieldType take no part.
    int Compare(const TXMLAddress& other) const;
    // Equal parts; a common address known only by its kept XML equals nothing, as nothing can
    // tell what it names.
    bool IsEqual(const TXMLAddress& other) const;
    // Every field but KeptXml; the common address is copied.
    std::unique_ptr<TXMLAddress> Clone() const;
    void WriteXML(vn::XmlNode parent, const QString& prefix = QString()) const;
    void WriteKeptXml(vn::XmlNode parent) const;
    void ReadFromStream(TRichTextStreamReader& stream);
    void WriteToStream(TRichTextStreamWriter& stream) const;

    static QString KindKeyword(std::uint8_t kind);
    // -1 for a text that is none of the keywords.
    static int KindFromKeyword(const QString& keyword);
};
