#pragma once

#include "System/Base/XmlObject.h"

#include <QString>
#include <memory>
#include <vector>

// The consolidated-data document: how company files and group files hand a group their figures
// and notes. The values of the rows of the income statement and balance sheet (one Value per
// financial year of the document), the company's identity, its financial years and its notes
// with their fields. The format is shared with the year-end program and must be produced and
// accepted exactly as it writes it.

// Amounts are kept as fixed point: the value in kronor times 10000, in 64 bits.
using TFixedAmount = qint64;

// An amount text ("." as decimal separator whatever the format settings, no thousands
// separators): empty is 0, anything else is converted and rounded to the nearest ten-thousandth
// (halves to even). A text that is not a number raises EConvertError.
TFixedAmount ConsolidatedAmountFromText(const QString& text);
// The general form in kronor with up to 15 significant digits ("1234.5", "-12", "0").
QString ConsolidatedAmountToText(TFixedAmount amount);

// Row types of the document, written by name.
enum TConsolidatedDataRowType : int { cdrtNone, cdrtRoot, cdrtHeader, cdrtValue, cdrtSum, cdrtTotalSum };

class TConsolidatedDataRowXml;
class TConsolidatedDataRowValueXml;
class TConsolidatedDataFinancialYearXml;
class TConsolidatedDataNoteXml;
class TConsolidatedDataNoteGroupXml;
class TConsolidatedDataNoteFieldXml;

// The base of every element of the document; the tag of each class is its own.
class TConsolidatedDataXmlObject : public TXmlObject
{
    VN_REFLECTABLE
};

// An element that may contain rows.
class TConsolidatedDataRowContainerXml : public TConsolidatedDataXmlObject
{
    VN_REFLECTABLE
    TConsolidatedDataRowXml* AddRow();
    int RowCount() const;
    TConsolidatedDataRowXml* GetRow(int index) const;
};

// One layout row: its GUID, caption and type, its Values (one per financial year) and its child
// rows.
class TConsolidatedDataRowXml : public TConsolidatedDataRowContainerXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Row"); }
    bool CanContain(const TXmlObject& child) const override;

    const QString& Id() const { return m_id; }
    void SetId(const QString& value) { m_id = value; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    int RowType() const { return m_rowType; }
    void SetRowType(int value) { m_rowType = value; }

    TConsolidatedDataRowValueXml* AddValue(TFixedAmount amount);
    int ValueCount() const;
    TConsolidatedDataRowValueXml* GetValue(int index) const;

private:
    QString m_id;
    QString m_caption;
    int m_rowType = cdrtNone;
};

// One amount of a row, as element text.
class TConsolidatedDataRowValueXml : public TConsolidatedDataXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Value"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    TFixedAmount GetAmount() const { return ConsolidatedAmountFromText(ElementText()); }
    void SetAmount(TFixedAmount amount) { SetElementText(ConsolidatedAmountToText(amount)); }
};

// One financial year whose figures the document carries; written StartDate before EndDate.
class TConsolidatedDataFinancialYearXml : public TConsolidatedDataXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("FinancialYear"); }
    bool CanContain(const TXmlObject&) const override { return false; }
    QString GetAttributesText() const override;
    // A date that does not read is a damaged document (EConvertError), not a year of 1899.
    void SetAttribute(const QString& name, const QString& value) override;

    TDateTime StartDate() const { return m_startDate; }
    void SetStartDate(TDateTime value) { m_startDate = value; }
    TDateTime EndDate() const { return m_endDate; }
    void SetEndDate(TDateTime value) { m_endDate = value; }
    // The dates as "ddmmyyyy".
    QString StartText() const;
    QString EndText() const;

private:
    TDateTime m_startDate = 0;
    TDateTime m_endDate = 0;
};

// An element that holds note groups and fields.
class TConsolidatedDataNoteContainerXml : public TConsolidatedDataXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject& child) const override;

    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }

    TConsolidatedDataNoteGroupXml* AddGroup();
    // A plain field (Row -1, not unique).
    TConsolidatedDataNoteFieldXml* AddField();
    // The first field (of any field class) with that number and, unless Row is -1, that row;
    // with Deep, groups are searched too, each before the next child. Null when none.
    TConsolidatedDataNoteFieldXml* FindField(int fieldNo, int row, bool deep) const;
    // Every such field in document order.
    std::vector<TConsolidatedDataNoteFieldXml*> FindFields(int fieldNo, bool deep) const;
    // The first group with that name (without regard to case); nested groups with Deep.
    TConsolidatedDataNoteGroupXml* FindGroup(const QString& name, bool deep) const;

private:
    QString m_name;
};

// One note of a company's annual report.
class TConsolidatedDataNoteXml : public TConsolidatedDataNoteContainerXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Note"); }

    const QString& Id() const { return m_id; }
    void SetId(const QString& value) { m_id = value; }
    int Instance() const { return m_instance; }
    void SetInstance(int value) { m_instance = value; }
    const QString& NoteId() const { return m_noteId; }
    void SetNoteId(const QString& value) { m_noteId = value; }
    bool Duplicate() const { return m_duplicate; }
    void SetDuplicate(bool value) { m_duplicate = value; }
    int NoteNumber() const { return m_noteNumber; }
    void SetNoteNumber(int value) { m_noteNumber = value; }
    // The cash-flow note ("KOSA", without regard to case).
    bool IsCashFlowNote() const;

private:
    QString m_id;
    int m_instance = 0;
    QString m_noteId;
    bool m_duplicate = false;
    int m_noteNumber = 0;
};

// A group of fields inside a note.
class TConsolidatedDataNoteGroupXml : public TConsolidatedDataNoteContainerXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Group"); }
    // Every field and group inside is empty.
    bool IsEmpty() const;
};

// One field of a note; its amount is the element text.
class TConsolidatedDataNoteFieldXml : public TConsolidatedDataXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Field"); }
    bool CanContain(const TXmlObject&) const override { return false; }

    int FieldNo() const { return m_fieldNo; }
    void SetFieldNo(int value) { m_fieldNo = value; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    int Row() const { return m_row; }
    void SetRow(int value) { m_row = value; }
    bool Unique() const { return m_unique; }
    void SetUnique(bool value) { m_unique = value; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    int TitleFieldNo() const { return m_titleFieldNo; }
    void SetTitleFieldNo(int value) { m_titleFieldNo = value; }
    int VantrelFieldNo() const { return m_vantrelFieldNo; }
    void SetVantrelFieldNo(int value) { m_vantrelFieldNo = value; }

    // The amount of the text; 0 when empty.
    TFixedAmount GetAmount() const { return ConsolidatedAmountFromText(ElementText()); }
    virtual bool IsEmpty() const { return GetAmount() == 0; }

private:
    int m_fieldNo = 0;
    QString m_name;
    int m_row = -1;
    bool m_unique = false;
    QString m_title;
    int m_titleFieldNo = 0;
    int m_vantrelFieldNo = 0;
};

// The document: identity attributes, FinancialYear elements, the two top rows "IncomeStatement"
// and "BalanceSheet" with the layout rows below them, and the notes.
class TConsolidatedDataXml : public TConsolidatedDataRowContainerXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("ConsolidatedData"); }
    bool CanContain(const TXmlObject& child) const override;

    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    const QString& OrgNo() const { return m_orgNo; }
    void SetOrgNo(const QString& value) { m_orgNo = value; }
    const QString& ClientNo() const { return m_clientNo; }
    void SetClientNo(const QString& value) { m_clientNo = value; }
    const QString& ZipCode() const { return m_zipCode; }
    void SetZipCode(const QString& value) { m_zipCode = value; }
    const QString& Address() const { return m_address; }
    void SetAddress(const QString& value) { m_address = value; }
    const QString& City() const { return m_city; }
    void SetCity(const QString& value) { m_city = value; }

    // The top row of that Id; appended (empty) when missing.
    TConsolidatedDataRowXml* GetIncomeStatement();
    TConsolidatedDataRowXml* GetBalanceSheet();
    // The first top-level row with that Id (case-sensitive); null when none.
    TConsolidatedDataRowXml* FindRow(const QString& id) const;

    TConsolidatedDataFinancialYearXml* AddFinancialYear(TDateTime startDate, TDateTime endDate);
    int FinancialYearCount() const;
    TConsolidatedDataFinancialYearXml* GetFinancialYear(int index) const;

    // Notes (group-note elements count as notes).
    TConsolidatedDataNoteXml* AddNote();
    int NoteCount() const;
    TConsolidatedDataNoteXml* GetNote(int index) const;
    // The first note with that Id (case-sensitive); null when none.
    TConsolidatedDataNoteXml* FindNote(const QString& id) const;

private:
    TConsolidatedDataRowXml* TopRow(const QString& id);

    QString m_name;
    QString m_orgNo;
    QString m_clientNo;
    QString m_zipCode;
    QString m_address;
    QString m_city;
};

// Registers the row, value, year, field, group and note classes for reading by tag.
void RegisterConsolidatedDataXmlClasses();
