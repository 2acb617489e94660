#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"
#include "System/Base/FieldNote.h"

// The field note of one numeric field of a form page. The engine keeps the notes of a page as
// text in the page's "FieldNotes" attribute, one text form per note.
class TDuzoFieldNote : public TFieldNote
{
public:
    // A note parsed from its text form; the address is set by the list that loads it.
    explicit TDuzoFieldNote(const QString& text);
    TDuzoFieldNote(int fieldNo, IDuzoAddressPtr address);

    int FieldNo() const { return m_fieldNo; }
    // A note that follows its value to another field.
    void SetFieldNo(int fieldNo) { m_fieldNo = fieldNo; }
    const IDuzoAddressPtr& Address() const { return m_address; }
    void SetAddress(IDuzoAddressPtr address) { m_address = std::move(address); }

    // Whether the field holds a whole or a decimal number, the fields whose notes show their lines.
    bool IsAmountField() const;
    // By the field's value class: whole numbers and decimals; other fields read 0 and take nothing.
    double GetFieldValue() override;
    void SetFieldValue(double value) override;
    void ClearField() override;
    void Assign(const IFieldNote& source) override;
    IFieldNotePtr Clone() const override;

    // (FieldNo,"title","items","comment","flag") with the texts escaped; empty for an empty note.
    QString AsText() const;
    // The lines worth keeping: text (",", "#" escaped by "#") "," amount in the runtime's
    // scientific format, joined by ",".
    QString ItemsText() const;

private:
    void Parse(const QString& text);
    void ReadItems(const QString& text);

    IDuzoAddressPtr m_address;
    int m_fieldNo = 0;
};

// The amount as the runtime's standard scientific real text of width 23 (" 1.50000000000000E+0003").
QString DuzoNoteAmountText(double value);
