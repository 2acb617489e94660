#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <memory>
#include <vector>

// The address of one printed form value, whichever framework layer owns the form: the page print
// engine asks it for the value in the form it prints and for facts about the field. The DC and Fe
// layers each give it a class of their own; this base only fixes what they answer.
class TBaseAddress : public TObject
{
public:
    // Hands longer memo texts to the printout than any field holds.
    static constexpr int kMaxTextLength = 32000;

    virtual void SetRow(int value) = 0;
    virtual int GetRow() const = 0;
    // The addressed value exists and is not empty.
    virtual bool HasValue() = 0;
    virtual bool IsBoolean() = 0;
    virtual bool IsText() = 0;
    virtual bool IsNumber() = 0;
    // The value is missing or holds no value.
    virtual bool IsUndefined() = 0;
    virtual bool IsDate() = 0;
    virtual double AsFloat() = 0;
    // The display text, trimmed.
    virtual QString AsText() = 0;
    // The whole text of a memo; empty when there is none.
    virtual QString AsMemo() = 0;
    virtual int MaxTextLength() = 0;
    // The date formatted with a macro date format.
    virtual QString AsDateText(const QString& format) = 0;
    virtual bool AsBoolean() = 0;
    // The given text; when it is empty, the Boolean text the field itself defines.
    virtual QString BoolText(const QString& text) = 0;
    virtual bool IsEndless() = 0;
    virtual int RowCount() = 0;
    // The first row of an endless field; -1 for other fields.
    virtual int FirstRow() = 0;
    // The existing instances of the addressed form; empty when there are none.
    virtual std::vector<int> InstanceList() = 0;
    virtual std::unique_ptr<TBaseAddress> Clone() const = 0;
    // The address names enough to be resolved.
    virtual bool IsValid() = 0;
    virtual bool GetUseInstance() const = 0;
    // The form instance the address names.
    virtual void SetInstance(int value) = 0;
    virtual int GetInstance() const = 0;
};
