#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <memory>
#include <vector>

// Tuple values that external functions answer: an ordered list of typed items whose value text is
// "(" + the items' texts joined by ", " + ")" and whose type text lists the items' type names
// the same way, for example "(True, 0.25)" and "(BOOLEAN, DOUBLE)".

// State of an item: its value, Nothing or Undefined; the last two replace the value text.
enum TTupleItemState : quint8 { tisValue = 0, tisNothing = 1, tisUndefined = 2 };

class ITupleBuilder;
using ITupleBuilderPtr = std::shared_ptr<ITupleBuilder>;

class ITupleBuilder
{
public:
    virtual ~ITupleBuilder() = default;
    virtual ITupleBuilder& Clear() = 0;
    // In double quotes; with escape each backslash is doubled and each double quote gets a
    // backslash before it.
    virtual ITupleBuilder& AddString(const QString& text, bool escape, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddInteger(qint32 value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddAmount(qint32 value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddDouble(double value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddBoolean(bool value, quint8 state = tisValue) = 0;
    // A fixed-point amount in ten-thousandths.
    virtual ITupleBuilder& AddCurrency(qint64 scaledValue, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddEnclNo(quint16 value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddDate(TDateTime value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddEncoded(const QString& text, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddTuple(const ITupleBuilderPtr& value) = 0;
    virtual ITupleBuilder& AddShare(double value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddInstanceNo(qint32 value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddValue(const QString& text, const QString& typeName, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddPercent(double value, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddNothing(const QString& typeName, quint8 state = tisValue) = 0;
    virtual ITupleBuilder& AddSsn(const QString& text, quint8 state = tisValue) = 0;
    virtual QString GetValueText() const = 0;
    virtual QString GetTypeText() const = 0;
};

class TTupleBuilder final : public ITupleBuilder
{
public:
    ITupleBuilder& Clear() override;
    ITupleBuilder& AddString(const QString& text, bool escape, quint8 state) override;
    ITupleBuilder& AddInteger(qint32 value, quint8 state) override;
    ITupleBuilder& AddAmount(qint32 value, quint8 state) override;
    ITupleBuilder& AddDouble(double value, quint8 state) override;
    ITupleBuilder& AddBoolean(bool value, quint8 state) override;
    ITupleBuilder& AddCurrency(qint64 scaledValue, quint8 state) override;
    ITupleBuilder& AddEnclNo(quint16 value, quint8 state) override;
    ITupleBuilder& AddDate(TDateTime value, quint8 state) override;
    ITupleBuilder& AddEncoded(const QString& text, quint8 state) override;
    ITupleBuilder& AddTuple(const ITupleBuilderPtr& value) override;
    ITupleBuilder& AddShare(double value, quint8 state) override;
    ITupleBuilder& AddInstanceNo(qint32 value, quint8 state) override;
    ITupleBuilder& AddValue(const QString& text, const QString& typeName, quint8 state) override;
    ITupleBuilder& AddPercent(double value, quint8 state) override;
    ITupleBuilder& AddNothing(const QString& typeName, quint8 state) override;
    ITupleBuilder& AddSsn(const QString& text, quint8 state) override;
    QString GetValueText() const override;
    QString GetTypeText() const override;

private:
    struct TItemValue
    {
        QString Text;
        ITupleBuilderPtr Tuple;
        QString TypeName;
    };
    ITupleBuilder& Add(const QString& text, const QString& typeName, quint8 state);

    std::vector<TItemValue> m_items;
};

class TupleBuilderFactory
{
public:
    static ITupleBuilderPtr CreateTupleBuilder() { return std::make_shared<TTupleBuilder>(); }
};
