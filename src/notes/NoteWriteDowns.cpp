/*
 * Fills amounts into fixed Swedish sentences and adds them up over the members of a sum group. The
 * amounts are child nodes found by name, so copying, printing and summing all run over
 * AmountNames() and need no code per kind. ConnectSums gives a sum group a TAmountSentenceSum,
 * which observes the members' nodes and writes the totals into the group's own nodes. ReleaseSums
 * must undo this with the model manager still at hand.
 */
#include "notes/NoteWriteDowns.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NotePrint.h"

namespace {
constexpr int kWriteDownsTextEnd = 160;
} // namespace

TAmountSentenceGroup::~TAmountSentenceGroup()
{
    DropNoteSum(m_amountSum);
}

TFloatMd* TAmountSentenceGroup::Amount(const QString& name)
{
    // A child of that name but of another type counts as missing, and a new node is added beside
    // it.
    if (auto* node = dynamic_cast<TFloatMd*>(ChildNamed(this, name)))
        return node;
    auto node = std::make_unique<TFloatMd>(name);
    // The plain pointer is taken before the move, because the unique_ptr is empty once AddChild
    // has the node.
    TFloatMd* added = node.get();
    AddChild(std::move(node));
    return added;
}

double TAmountSentenceGroup::AmountValue(const QString& name) const
{
    // Unlike Amount() this makes no node, so it can be const; a missing amount reads as 0.
    const auto* node = dynamic_cast<const TFloatMd*>(ChildNamed(this, name));
    return node ? node->GetValue() : 0;
}

QString TAmountSentenceGroup::Sentence(bool placeholders) const
{
    QString text = SentenceTemplate();
    for (const QString& name : AmountNames()) {
        // Each replaced placeholder is gone from the text, so the next search finds the one for
        // the next name. With Value1 and Value2 the first "%0.0n" takes Value1 and the second
        // Value2. Names beyond the last placeholder are left out.
        const qsizetype at = text.indexOf(QStringLiteral("%0.0n"));
        if (at < 0)
            break;
        text.replace(at, 5, placeholders ? QStringLiteral("x") : NoteNumberText(AmountValue(name), 0));
    }
    return text;
}

void TAmountSentenceGroup::ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members)
{
    TBaseGroup::ConnectSums(manager, members);
    // An ordinary group holds amounts of its own, and a sum would overwrite them.
    if (IsSumGroup())
        m_amountSum = ConnectNoteSum<TAmountSentenceSum>(manager, this, members);
}

void TAmountSentenceGroup::ReleaseSums(TModelManager& manager)
{
    TBaseGroup::ReleaseSums(manager);
    // The sum is disconnected before it is let go, since Disconnect needs both the sum and the
    // manager.
    if (m_amountSum)
        m_amountSum->Disconnect(manager);
    m_amountSum.reset();
}

void TAmountSentenceGroup::Print(TReportCallbacks& callbacks) const
{
    TBaseGroup::Print(callbacks);
    callbacks.PrintLongText(Sentence(), 0, kWriteDownsTextEnd, 0);
    callbacks.NewRow(0);
}

void TAmountSentenceGroup::CopyAmountsTo(TAmountSentenceGroup& target, bool copyValues) const
{
    CopyCaptionTo(target);
    // Without values the nodes are still made, each with 0, so the copy has the full set of
    // amounts.
    for (const QString& name : AmountNames())
        target.Amount(name)->SetValue(copyValues ? AmountValue(name) : 0);
}

// ---- write-downs ----

std::unique_ptr<TWriteDownsGroup> TWriteDownsGroup::Create(double value)
{
    auto group = std::make_unique<TWriteDownsGroup>(NewNoteId());
    group->Amount(QStringLiteral("Value"))->SetValue(value);
    return group;
}

QString TWriteDownsGroup::SentenceTemplate() const
{
    return QStringLiteral("Av årets nedskrivningar avser %0.0n kr nedskrivningar till det värde som tillgången har på "
                          "balansdagen även om det kan antas att värdenedgången är bestående.");
}

std::unique_ptr<TBaseGroup> TWriteDownsGroup::CreateSumGroup() const
{
    auto group = std::make_unique<TWriteDownsSumGroup>(NewNoteId());
    // The sum group starts with this group's amounts; Recompute replaces them with the totals of
    // the members.
    for (const QString& name : AmountNames())
        group->Amount(name)->SetValue(AmountValue(name));
    return group;
}

std::unique_ptr<TBaseGroup> TWriteDownsGroup::Clone(bool copyValues) const
{
    auto group = std::make_unique<TWriteDownsGroup>(NewNoteId());
    CopyAmountsTo(*group, copyValues);
    return group;
}

// ---- bought inventories ----

std::unique_ptr<TBoughtInventoriesGroup> TBoughtInventoriesGroup::Create(double value1, double value2)
{
    auto group = std::make_unique<TBoughtInventoriesGroup>(NewNoteId());
    group->Amount(QStringLiteral("Value1"))->SetValue(value1);
    group->Amount(QStringLiteral("Value2"))->SetValue(value2);
    return group;
}

QString TBoughtInventoriesGroup::SentenceTemplate() const
{
    return QStringLiteral("Under året förvärvades anläggningstillgångar för %0.0n kr varav %0.0n kr finansierades "
                          "genom ett finansiellt leasingavtal.");
}

std::unique_ptr<TBaseGroup> TBoughtInventoriesGroup::CreateSumGroup() const
{
    auto group = std::make_unique<TBoughtInventoriesSumGroup>(NewNoteId());
    for (const QString& name : AmountNames())
        group->Amount(name)->SetValue(AmountValue(name));
    return group;
}

std::unique_ptr<TBaseGroup> TBoughtInventoriesGroup::Clone(bool copyValues) const
{
    auto group = std::make_unique<TBoughtInventoriesGroup>(NewNoteId());
    CopyAmountsTo(*group, copyValues);
    return group;
}

// ---- the sum ----

TAmountSentenceSum::TAmountSentenceSum(TAmountSentenceGroup* target, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkChanged), m_target(target), m_members(NoteGroupRefs<TAmountSentenceGroup>(members))
{
}

void TAmountSentenceSum::ObserveSources(TModelManager& manager)
{
    TAmountSentenceGroup* target = m_target.Get();
    if (!target)
        return;
    for (const auto& member : m_members) {
        if (TAmountSentenceGroup* group = member.Get()) {
            // Amount() makes the node where a member lacks it, so there is something to observe
            // when the amount is filled in later.
            for (const QString& name : target->AmountNames())
                Observe(manager, group->Amount(name));
        }
    }
}

void TAmountSentenceSum::Recompute()
{
    TAmountSentenceGroup* target = m_target.Get();
    if (!target)
        return;
    for (const QString& name : target->AmountNames()) {
        double sum = 0;
        for (const auto& member : m_members) {
            // A member whose reference no longer yields a group is skipped. Members with 100 and
            // 250 and one that is gone give 350.
            if (const TAmountSentenceGroup* group = member.Get())
                sum += group->AmountValue(name);
        }
        target->Amount(name)->SetValue(sum);
    }
}
