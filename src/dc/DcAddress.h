#pragma once

#include "framework/DataApi.h"
#include "framework/legacy/AddressFactory.h"

#include <QString>

// A printed field of a DC form, answered from the forms engine. The root it was read with is
// asked while that root is open, so a group that is not current prints its own values; otherwise
// the current root is asked.
class TDCAddress : public TBaseAddress
{
public:
    // The row passes through SetRow.
    void Init(int root, const QString& form, const QString& page, int instance, bool useInstance, int row,
              int attribute, const QString& field);
    // Reads the parts of an element of kind "DC"; a missing part raises "Report attribute error".
    void ReadElement(const vn::XmlNode& element);

    int Root() const { return m_root; }
    const QString& Form() const { return m_form; }
    const QString& Page() const { return m_page; }
    bool EndlessField() const { return m_endlessField; }
    void SetEndlessField(bool value) { m_endlessField = value; }
    int Attribute() const { return m_attribute; }
    const QString& Field() const { return m_field; }
    // 0-based, -1 for none.
    int EngineRow() const { return m_row; }

    // 0 and -1 hold no row; any other value is the 1-based row.
    void SetRow(int value) override { m_row = value == 0 || value == -1 ? -1 : value - 1; }
    int GetRow() const override { return m_row == -1 ? -1 : m_row + 1; }
    bool HasValue() override;
    bool IsBoolean() override;
    bool IsText() override;
    bool IsNumber() override;
    bool IsUndefined() override;
    bool IsDate() override;
    double AsFloat() override;
    QString AsText() override;
    QString AsMemo() override;
    int MaxTextLength() override { return kMaxTextLength; }
    QString AsDateText(const QString& format) override;
    bool AsBoolean() override;
    QString BoolText(const QString& text) override;
    bool IsEndless() override { return m_endlessField; }
    int RowCount() override;
    int FirstRow() override { return IsEndless() ? 0 : -1; }
    std::vector<int> InstanceList() override;
    std::unique_ptr<TBaseAddress> Clone() const override;
    bool IsValid() override { return !m_form.isEmpty() && !m_page.isEmpty(); }
    bool GetUseInstance() const override { return m_useInstance; }
    void SetUseInstance(bool value) { m_useInstance = value; }
    void SetInstance(int value) override { m_instance = value; }
    int GetInstance() const override { return m_instance; }

private:
    // The root the values come from.
    int LookupRoot() const;
    // The form instance's path with the field element set (and the row, when asked); false when
    // the instance is not found.
    bool Locate(TValuePath& path, bool withRow) const;
    // The engine data type of the value, low 7 bits; -1 when the instance is not found.
    int ValueTypeOfPath() const;

    int m_root = -1;
    QString m_form;
    QString m_page;
    int m_instance = 0;
    bool m_useInstance = false;
    bool m_endlessField = false;
    int m_row = -1;
    int m_attribute = 0;
    QString m_field;
};

// The engine text path cut to its group and endless parts: the root, form, instance and page
// parts are dropped, and of the rest the last two (field and attribute) when there are two.
QString EndlessPartOfPath(const QString& path);

class TDcAddressFactory : public TBaseAddressFactory
{
public:
    std::unique_ptr<TBaseAddress> CreateFromElement(const vn::XmlNode& element) override;
};
