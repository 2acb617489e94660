#pragma once

#include "docgen/XmlAddress.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class TRichTextStreamReader;
class TRichTextStreamWriter;

// What the text of a generator node holds besides characters: data and user fields, numbering
// fields, sums, page numbers, table-of-contents marks and the markers that open and close a
// conditional or repeated section. Each sits in the text as one object character showing its
// display text; the text XML and the editor's own storage keep its fields.
class TAbstractFieldObject
{
public:
    virtual ~TAbstractFieldObject() = default;

    // The name by which the object is created again from its stored form.
    virtual QString ClassName() const = 0;
    virtual std::unique_ptr<TAbstractFieldObject> Clone() const = 0;
    // The stored form: the class name, the display text, then the class's own fields.
    virtual void WriteToStream(TRichTextStreamWriter& stream) const;
    virtual void ReadFromStream(TRichTextStreamReader& stream);

    const QString& DisplayText() const { return m_displayText; }
    void SetDisplayText(const QString& text) { m_displayText = text; }
    // The comma list by which the editor names the object ("FIELD", ...).
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name) { m_fieldName = name; }

protected:
    TAbstractFieldObject() = default;
    TAbstractFieldObject(const TAbstractFieldObject&) = default;

private:
    QString m_displayText;
    QString m_fieldName;
};

// A data field: a value of the address, shown with the format.
class TFieldObject : public TAbstractFieldObject
{
public:
    TFieldObject() = default;
    TFieldObject(const TFieldObject& other);

    QString ClassName() const override { return QStringLiteral("TFieldObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TFieldObject>(*this); }
    void WriteToStream(TRichTextStreamWriter& stream) const override;
    void ReadFromStream(TRichTextStreamReader& stream) override;

    // Takes the address over.
    void SetField(const QString& displayText, std::unique_ptr<TXMLAddress> address, bool treatAsLabel,
                  const QString& format);
    TXMLAddress* Address() const { return m_address.get(); }
    void SetAddress(std::unique_ptr<TXMLAddress> address) { m_address = std::move(address); }
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& format) { m_format = format; }
    bool TreatAsLabel() const { return m_treatAsLabel; }
    void SetTreatAsLabel(bool value) { m_treatAsLabel = value; }
    // "FIELD", the display text and the address's description.
    void UpdateFieldName();

private:
    std::unique_ptr<TXMLAddress> m_address;
    QString m_format;
    bool m_treatAsLabel = false;
};

// A field the word-processor document fills by its name, shown "#name#".
class TUserFieldObject : public TFieldObject
{
public:
    QString ClassName() const override { return QStringLiteral("TUserFieldObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TUserFieldObject>(*this); }
};

// A running number of one of the numbering series "A" to "J" at a level.
class TEnumFieldObject : public TAbstractFieldObject
{
public:
    QString ClassName() const override { return QStringLiteral("TEnumFieldObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TEnumFieldObject>(*this); }
    void WriteToStream(TRichTextStreamWriter& stream) const override;
    void ReadFromStream(TRichTextStreamReader& stream) override;

    void SetField(const QString& displayText, const QString& series, int level);
    const QString& Series() const { return m_series; }
    int Level() const { return m_level; }

private:
    void UpdateFieldName();

    QString m_series;
    std::int32_t m_level = 0;
};

// The sum (or total sum) of a table column, optionally of an address of its own.
class TSumFieldObject : public TAbstractFieldObject
{
public:
    TSumFieldObject() = default;
    TSumFieldObject(const TSumFieldObject& other);

    QString ClassName() const override { return QStringLiteral("TSumFieldObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TSumFieldObject>(*this); }
    // Without an address the treat-as-label byte is left out.
    void WriteToStream(TRichTextStreamWriter& stream) const override;
    void ReadFromStream(TRichTextStreamReader& stream) override;

    void SetField(bool total, const QString& format, bool treatAsLabel, std::unique_ptr<TXMLAddress> address,
                  bool hasAddress);
    bool Total() const { return m_total; }
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& format) { m_format = format; }
    bool HasAddress() const { return m_hasAddress; }
    TXMLAddress* Address() const { return m_hasAddress ? m_address.get() : nullptr; }
    bool TreatAsLabel() const { return m_treatAsLabel; }

private:
    bool m_total = false;
    QString m_format;
    bool m_hasAddress = false;
    std::unique_ptr<TXMLAddress> m_address;
    bool m_treatAsLabel = false;
};

// One of the two markers of a section: the text between them is left out when its condition
// fails, or repeated for each row of its loop. Both markers carry the same values; the text
// pairs them.
class TSectionObject : public TAbstractFieldObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSectionObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TSectionObject>(*this); }
    void WriteToStream(TRichTextStreamWriter& stream) const override;
    void ReadFromStream(TRichTextStreamReader& stream) override;

    // Clears the paragraph-section flag.
    void SetField(bool anythingInFields, const QString& name, bool opening, const QString& loop,
                  const QString& condition);
    // The display text "@name<" or "@name>"; the field name stays.
    void SetName(const QString& name);
    bool Opening() const { return m_opening; }
    bool AnythingInFields() const { return m_anythingInFields; }
    const QString& Name() const { return m_name; }
    // Field texts in description form.
    const QString& Condition() const { return m_condition; }
    void SetCondition(const QString& text) { m_condition = text; }
    const QString& Loop() const { return m_loop; }
    void SetLoop(const QString& text) { m_loop = text; }
    // Set by the section check: the section spans whole paragraphs.
    bool ParagraphSection() const { return m_paragraphSection; }
    void SetParagraphSection(bool value) { m_paragraphSection = value; }

private:
    void UpdateFieldName();

    bool m_opening = false;
    bool m_anythingInFields = false;
    QString m_name;
    QString m_condition;
    QString m_loop;
    bool m_paragraphSection = false;
};

// The page number, "%P" the page and "%T" the page count.
class TPageNumberObject : public TAbstractFieldObject
{
public:
    QString ClassName() const override { return QStringLiteral("TPageNumberObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TPageNumberObject>(*this); }
    void WriteToStream(TRichTextStreamWriter& stream) const override;
    void ReadFromStream(TRichTextStreamReader& stream) override;

    void SetField(const QString& format);
    const QString& Format() const { return m_format; }

private:
    QString m_format = QStringLiteral("%P (%T)");
};

// An entry of the table of contents, shown "TC".
class TTOCFieldObject : public TAbstractFieldObject
{
public:
    QString ClassName() const override { return QStringLiteral("TTOCFieldObject"); }
    std::unique_ptr<TAbstractFieldObject> Clone() const override { return std::make_unique<TTOCFieldObject>(*this); }
    void WriteToStream(TRichTextStreamWriter& stream) const override;
    void ReadFromStream(TRichTextStreamReader& stream) override;

    void SetField(const QString& entryText, int level);
    const QString& EntryText() const { return m_entryText; }
    int Level() const { return m_level; }

private:
    void UpdateFieldName();

    QString m_entryText;
    std::int32_t m_level = 0;
};

// A user field on its way between the editor and the word-processor document.
class TUserFieldData
{
public:
    QString Name;
    std::unique_ptr<TXMLAddress> Address;
    QString Format;
    bool TreatAsLabel = false;

    // The address is copied by value (re-read from the other's description).
    void Assign(const TUserFieldData& other);
};

void UserFieldToData(const TUserFieldObject& field, TUserFieldData& data);
void DataToUserField(TUserFieldObject& field, const TUserFieldData& data);

// A new object of the class; none for a name that is not a field-object class.
std::unique_ptr<TAbstractFieldObject> CreateFieldObject(const QString& className);
// The stored form of an object, and the object of a stored form. A stored form that is damaged,
// or names no field-object class, raises EInOutError.
QByteArray FieldObjectToBytes(const TAbstractFieldObject& object);
std::unique_ptr<TAbstractFieldObject> FieldObjectFromBytes(const QByteArray& bytes);
