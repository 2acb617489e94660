#pragma once

#include "framework/legacy/AddressFactory.h"

#include <QChar>
#include <cstdint>

// A printed field of a module form: answered from the module of its letter in the current root.
class TFEAddress : public TBaseAddress
{
public:
    void Init(QChar module, std::uint8_t page, bool useMult, std::uint32_t fieldRef, std::uint16_t instance);
    // Reads the parts of an element of kind "FE"; a missing part, or a module or page number
    // outside 0..255, raises "Report attribute error".
    void ReadElement(const vn::XmlNode& element);

    QChar Module() const { return m_module; }
    std::uint8_t PageNo() const { return m_pageNo; }
    std::uint32_t FieldNo() const { return m_fieldNo; }

    // 0 and -1 hold no row; the row is the high word of the field reference.
    void SetRow(int value) override;
    int GetRow() const override { return m_fieldNo >> 16 == 0 ? -1 : int(m_fieldNo >> 16); }
    bool HasValue() override;
    bool IsBoolean() override;
    bool IsText() override;
    bool IsNumber() override;
    bool IsUndefined() override { return false; }
    bool IsDate() override;
    double AsFloat() override;
    QString AsText() override;
    QString AsMemo() override;
    int MaxTextLength() override { return kMaxTextLength; }
    QString AsDateText(const QString& format) override;
    bool AsBoolean() override;
    QString BoolText(const QString& text) override;
    bool IsEndless() override;
    int RowCount() override;
    int FirstRow() override { return IsEndless() ? 1 : -1; }
    std::vector<int> InstanceList() override;
    std::unique_ptr<TBaseAddress> Clone() const override;
    bool IsValid() override { return m_pageNo != 0 && m_fieldNo != 0; }
    bool GetUseInstance() const override { return m_useMult; }
    void SetInstance(int value) override { m_multNo = std::uint16_t(value); }
    int GetInstance() const override { return m_multNo; }

private:
    // The current root has the module of the letter with a page of this number and instance.
    bool ModuleReady() const;
    // Runs the test with the address's module current in the current root, then makes the
    // module that was current before current again; false when the module cannot be selected.
    template <class Test>
    bool WithModule(Test test) const;

    QChar m_module;
    std::uint8_t m_pageNo = 0;
    std::uint16_t m_multNo = 0;
    std::uint32_t m_fieldNo = 0;
    bool m_useMult = false;
};

class TFeAddressFactory : public TBaseAddressFactory
{
public:
    std::unique_ptr<TBaseAddress> CreateFromElement(const vn::XmlNode& element) override;
    std::unique_ptr<TBaseAddress> CreateAddress(std::uint8_t module, std::uint8_t page, bool useInstance,
                                                std::int32_t field, std::uint16_t instance) override;
    bool SelectModule(std::int32_t root, std::uint8_t module) override;
    bool CurrentModule(std::int32_t root, std::uint8_t& module) override;
};
