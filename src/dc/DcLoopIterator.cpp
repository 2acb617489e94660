/*
 * Turns the instances of a form, or the rows of an endless field, into the positions of a report
 * loop. The constructor settles the loop mode and collects the keys once, so instances or rows
 * added later are not visited. Apply then writes the current key into an address that waits for
 * this loop.
 */
#include "dc/DcLoopIterator.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "dc/DcAddress.h"
#include "dc/DcZolAddress.h"
#include "platform/Exception.h"

TDcLoopIterator::TDcLoopIterator(int rootId, TZolAddressRef loopAddress)
    : TZolAddressIterator(std::move(loopAddress)), m_rootId(rootId)
{
    Prepare();
}

TDcZolAddress& TDcLoopIterator::Loop() const
{
    auto* loop = LoopAddress() ? dynamic_cast<TDcZolAddress*>(LoopAddress()->GetObject()) : nullptr;
    if (!loop)
        RaiseInvalidCast();
    return *loop;
}

void TDcLoopIterator::Prepare()
{
    TDcZolAddress& loop = Loop();
    m_loopMode = loop.LoopKind();
    // Without an explicit kind the address decides: page 0 loops over instances, while a page,
    // instance and field that are all above 0 loop over rows. Anything else stays without a loop
    // and gets no keys.
    if (m_loopMode == zlkNone) {
        if (loop.Page() == 0)
            m_loopMode = zlkInstances;
        else if (loop.Page() > 0 && loop.GetInstance() > 0 && loop.Field() > 0)
            m_loopMode = zlkRows;
    }
    if (m_loopMode == zlkInstances) {
        loop.SetInstanceMode(zpmDefault);
        TDuzoInstanceList instances;
        TDuzoForms::GetFormInstances(QString(), m_rootId, loop.Form(), instances);
        for (int i = 0; i < instances.Count(); ++i)
            if (TDuzoForms::FormExists(QString(), m_rootId, loop.Form(), instances.Item(i)))
                AddKey(QString::number(instances.Item(i)));
    } else if (m_loopMode == zlkRows) {
        loop.SetRowMode(zpmDefault);
        for (int row = 1, count = RowCount(); row <= count; ++row)
            AddKey(QString::number(row));
    }
}

// Works in two steps: the field's own path yields its endless part, and "RowCount" is then asked
// for that part. Page 3 and field 12 become "sid3" and "F12". A field or count that cannot be
// addressed gives 0 rows.
int TDcLoopIterator::RowCount() const
{
    const TDcZolAddress& loop = Loop();
    const QString page = QStringLiteral("sid%1").arg(loop.Page());
    const IDuzoAddressPtr field = NewDuzoAddress(QString(), m_rootId, loop.Form(), false, QStringLiteral("value"),
                                                 QStringLiteral("F%1").arg(loop.Field()), -1, QString(), QString(),
                                                 page, loop.GetInstance());
    if (!field)
        return 0;
    const QString endless = EndlessPartOfPath(field->GetBinPath().GetAsText());
    const IDuzoAddressPtr count = NewDuzoAddress(QString(), m_rootId, loop.Form(), false, QStringLiteral("RowCount"),
                                                 QString(), -1, endless, QString(), page, loop.GetInstance());
    return count ? GetDuzoInteger(*count) : 0;
}

void TDcLoopIterator::Apply(const TZolAddressRef& address)
{
    // Addresses of another kind, page or form are left untouched, since they may belong to a
    // different loop.
    if (m_loopMode == zlkNone || !address || address->GetKind() != LoopAddress()->GetKind()
        || address->GetPageId() != LoopAddress()->GetPageId())
        return;
    auto* target = dynamic_cast<TDcZolAddress*>(address->GetObject());
    if (!target)
        RaiseInvalidCast();
    const TDcZolAddress& loop = Loop();
    if (target->Form() != loop.Form())
        return;
    // Fixing the mode along with the number keeps a loop applied later from overwriting the
    // position, so the innermost loop wins when it is applied first.
    if (m_loopMode == zlkInstances && target->InstanceMode() == zpmInLoop) {
        target->SetInstance(CurrentKey().toInt());
        target->SetInstanceMode(zpmFixed);
    } else if (m_loopMode == zlkRows && target->RowMode() == zpmInLoop) {
        target->SetRow(CurrentKey().toInt());
        target->SetRowMode(zpmFixed);
    }
}
