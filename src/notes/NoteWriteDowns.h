#pragma once

#include "notes/NoteGroups.h"
#include "notes/NoteSums.h"

class TFloatMd;

// Two groups that hold a fixed Swedish sentence with amounts filled in: the year's write-downs
// ("Value") and the fixed assets bought during the year with the part financed by finance
// leases ("Value1", "Value2"). The amounts are ordinary child nodes, found by name after reading.
class TAmountSentenceGroup : public TBaseGroup
{
public:
    using TBaseGroup::TBaseGroup;
    ~TAmountSentenceGroup() override;

    // The amount node of that name, made when missing.
    TFloatMd* Amount(const QString& name);
    double AmountValue(const QString& name) const;
    // The names of the amount nodes, in sentence order.
    virtual QStringList AmountNames() const = 0;
    // The sentence with "%0.0n" where each amount goes.
    virtual QString SentenceTemplate() const = 0;
    // The sentence with the amounts (thousands separated, no decimals), or with "x" for each.
    QString Sentence(bool placeholders = false) const;

    void ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members) override;
    void ReleaseSums(TModelManager& manager) override;
    void Print(TReportCallbacks& callbacks) const override;

protected:
    // Only the sum classes add up their members.
    virtual bool IsSumGroup() const { return false; }
    void CopyAmountsTo(TAmountSentenceGroup& target, bool copyValues) const;

private:
    std::shared_ptr<INoteSum> m_amountSum;
};

class TWriteDownsGroup : public TAmountSentenceGroup
{
public:
    using TAmountSentenceGroup::TAmountSentenceGroup;
    static std::unique_ptr<TWriteDownsGroup> Create(double value);
    QString KindText() const override { return QStringLiteral("WriteDownsGroup"); }
    QStringList AmountNames() const override { return {QStringLiteral("Value")}; }
    QString SentenceTemplate() const override;
    std::unique_ptr<TBaseGroup> CreateSumGroup() const override;
    std::unique_ptr<TBaseGroup> Clone(bool copyValues) const override;
};

class TWriteDownsSumGroup : public TWriteDownsGroup
{
public:
    using TWriteDownsGroup::TWriteDownsGroup;

protected:
    bool IsSumGroup() const override { return true; }
};

class TBoughtInventoriesGroup : public TAmountSentenceGroup
{
public:
    using TAmountSentenceGroup::TAmountSentenceGroup;
    static std::unique_ptr<TBoughtInventoriesGroup> Create(double value1, double value2);
    QString KindText() const override { return QStringLiteral("BoughtInventories"); }
    QStringList AmountNames() const override { return {QStringLiteral("Value1"), QStringLiteral("Value2")}; }
    QString SentenceTemplate() const override;
    std::unique_ptr<TBaseGroup> CreateSumGroup() const override;
    std::unique_ptr<TBaseGroup> Clone(bool copyValues) const override;
};

class TBoughtInventoriesSumGroup : public TBoughtInventoriesGroup
{
public:
    using TBoughtInventoriesGroup::TBoughtInventoriesGroup;

protected:
    bool IsSumGroup() const override { return true; }
};

// The sum group's amount nodes: each the sum of the same node of every member.
class TAmountSentenceSum : public TNoteSum
{
public:
    TAmountSentenceSum(TAmountSentenceGroup* target, const std::vector<TBaseGroup*>& members);
    void ObserveSources(TModelManager& manager) override;
    void Recompute() override;

private:
    TNoteGroupRef<TAmountSentenceGroup> m_target;
    std::vector<TNoteGroupRef<TAmountSentenceGroup>> m_members;
};
