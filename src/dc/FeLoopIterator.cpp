/*
 * Turns a loop address into a list of keys and puts the current key into other addresses. The
 * constructor settles whether the loop runs over instances or rows and collects the numbers as
 * text keys. Apply then replaces the placeholder in an address of the same kind and page id by the
 * number of the current turn.
 */
#include "dc/FeLoopIterator.h"

#include "framework/SeStartup.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeModule.h"
#include "dc/FeRoot.h"
#include "dc/FeZolAddress.h"
#include "platform/Exception.h"

TFeLoopIterator::TFeLoopIterator(TFeRoot* root, TZolAddressRef loopAddress)
    : TZolAddressIterator(std::move(loopAddress)), m_root(root)
{
    Prepare();
}

TFeZolAddress& TFeLoopIterator::Loop() const
{
    auto* loop = LoopAddress() ? dynamic_cast<TFeZolAddress*>(LoopAddress()->GetObject()) : nullptr;
    if (!loop)
        RaiseInvalidCast();
    return *loop;
}

void TFeLoopIterator::Prepare()
{
    TFeZolAddress& loop = Loop();
    m_loopMode = loop.LoopKind();
    // An address without a set loop kind decides by its parts: page 0 means all instances of the
    // form, while a page, instance and endless field together mean its rows. Otherwise the mode
    // stays none and no key is added.
    if (m_loopMode == zlkNone) {
        if (loop.Page() == 0)
            m_loopMode = zlkInstances;
        else if (loop.Page() > 0 && loop.Instance() > 0 && loop.Field() > 0 && IsEndlessField(loop))
            m_loopMode = zlkRows;
    }
    if (m_loopMode == zlkInstances) {
        loop.SetInstanceMode(zpmDefault);
        AddInstances();
    } else if (m_loopMode == zlkRows) {
        loop.SetRowMode(zpmDefault);
        for (int row = 1, count = RowCount(loop); row <= count; ++row)
            AddKey(QString::number(row));
    }
}

void TFeLoopIterator::AddInstances()
{
    if (!m_root)
        return;
    const int previous = CurrentRootId();
    // The previous root is current again however the lookups end.
    struct RestoreRoot
    {
        int id;
        ~RestoreRoot()
        {
            if (id >= 0)
                SelectRootById(id);
        }
    } restore{previous};
    // The instance lookups below take no root, so the iterator's root has to be current for them.
    SelectRootById(m_root->RootId());
    const QString name = Loop().Form().left(18);
    // Gaps are skipped: with instances 2 and 5 the numbers 2 to 5 are tried and two keys are
    // added. A lowest number of 0 adds none.
    for (int number = FeLowestInstance(name), last = FeHighestInstance(name); number > 0 && number <= last; ++number)
        if (FeFormExists(name, number))
            AddKey(QString::number(number));
}

int TFeLoopIterator::PageNumberOf(const TFeZolAddress& address) const
{
    const QString form = address.Form().left(18);
    if (!m_root || !FeFormExistsIn(m_root->RootId(), form, address.Instance() & 0xFFFF))
        return 0;
    const QString pages = PageListOfForm(form);
    const int position = address.Page();
    // The page list holds one character per page whose code is the page number: if the third
    // character has code 7, position 3 gives 7.
    return position >= 1 && position <= pages.size() ? pages.at(position - 1).unicode() : 0;
}

bool TFeLoopIterator::IsEndlessField(const TFeZolAddress& address) const
{
    const int page = PageNumberOf(address);
    // A page above 0 also proves that m_root is set, since PageNumberOf gives 0 without a root.
    return page > 0
           && IsEndlessFieldIn(m_root->RootId(), FormModuleLetter(address.Form().left(18)), page,
                               std::uint32_t(address.Field()), address.Instance() & 0xFFFF);
}

int TFeLoopIterator::RowCount(const TFeZolAddress& address) const
{
    const int page = PageNumberOf(address);
    return page > 0 ? EndlessRowCountIn(m_root->RootId(), FormModuleLetter(address.Form().left(18)), page,
                                        std::uint32_t(address.Field()), address.Instance() & 0xFFFF)
                    : 0;
}

void TFeLoopIterator::Apply(const TZolAddressRef& address)
{
    if (m_loopMode == zlkNone || !address || address->GetKind() != LoopAddress()->GetKind()
        || address->GetPageId() != LoopAddress()->GetPageId())
        return;
    auto* target = dynamic_cast<TFeZolAddress*>(address->GetObject());
    if (!target)
        RaiseInvalidCast();
    if (m_loopMode == zlkInstances && target->InstanceMode() == zpmInLoop && target->Form() == Loop().Form()) {
        target->SetInstance(CurrentKey().toInt());
        // Once fixed, the address no longer counts as in the loop, so a later Apply leaves it
        // alone.
        target->SetInstanceMode(zpmFixed);
    } else if (m_loopMode == zlkRows && target->RowMode() == zpmInLoop && IsEndlessField(*target)) {
        target->SetRow(CurrentKey().toInt());
        target->SetRowMode(zpmFixed);
    }
}
