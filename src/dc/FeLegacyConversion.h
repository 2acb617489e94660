#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

// What the form modules hand to a running form-data conversion while a document is read: each
// stored module instance and each stored value go to the conversion instead of to the module.
class IFeLegacyConversion
{
public:
    virtual ~IFeLegacyConversion() = default;
    // A stored instance begins (its shown number and form flags byte); true when its values are
    // wanted.
    virtual bool BeginLegacyInstance(const QString& formId, int instance, int enclosureNumber, std::uint8_t flag) = 0;
    // One stored value: type 1 long text, 3 date, 4 Boolean, 64 double, 128 short text; the field
    // number carries the row in its upper 16 bits; the page by its position in the stored instance
    // (from 1) and by its number.
    virtual void ConvertLegacyValue(QChar module, const QString& formId, const QString& text, double number,
                                    std::uint8_t valueFlags, int type, std::uint32_t field, int instance,
                                    std::int32_t pageKey, std::uint8_t page) = 0;
};

// The running conversion, when it takes module values; nullptr when none runs.
IFeLegacyConversion* ActiveLegacyConversion();
