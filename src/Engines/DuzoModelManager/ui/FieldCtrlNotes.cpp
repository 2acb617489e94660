// The field note of an edit field: opening it, its mark, and whether the value is the note's sum.

#include "Engines/DuzoModelManager/ui/FieldCtrl.h"

#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "platform/Currency.h"

#include <QRegularExpression>

int TFieldCtrl::NoteFieldNo() const
{
    // The page's field word ("F12"), by which the stored note finds its field again; the field
    // name numbers the navigation and may name another node.
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    const IDuzoAddressPtr address = handle ? handle->GetAddress() : nullptr;
    static const QRegularExpression fieldWord(QStringLiteral("(?:^| )F(\\d+)(?: |$)"));
    const QRegularExpressionMatch match =
        address ? fieldWord.match(address->GetBinPath().GetAsText()) : QRegularExpressionMatch();
    return match.hasMatch() ? match.captured(1).toInt() : FieldNoFromName(FieldName(), 0);
}

std::shared_ptr<TDuzoFieldNote> TFieldCtrl::FieldNote() const
{
    TDuzoFieldNoteList* notes = m_link.IsEngine() ? m_link.Bridge->GetFieldNoteList() : nullptr;
    const int fieldNo = notes ? NoteFieldNo() : 0;
    return fieldNo > 0 ? notes->FindByField(fieldNo) : nullptr;
}

int TFieldCtrl::ShowFieldNote(TObject* param)
{
    auto* show = dynamic_cast<TShowFieldNoteParam*>(param);
    TDuzoFieldNoteList* notes = m_link.IsEngine() ? m_link.Bridge->GetFieldNoteList() : nullptr;
    const int fieldNo = notes ? NoteFieldNo() : 0;
    if (!show || fieldNo <= 0)
        return 0;
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    const IDuzoAddressPtr address = handle && handle->GetAddress() ? CopyDuzoAddress(*handle->GetAddress()) : nullptr;
    const TTransferType kind = ReadOnly() ? TTransferType::ttNeverTransfer : TTransferType(show->Mode);
    notes->EditNote(fieldNo, address, show->OnPrint, show->OnPrintHeader, kind);
    // The sum may have reached the value, and the mark comes or goes.
    SetTextValue(GetValueText());
    update();
    return 1;
}

bool TFieldCtrl::HasFieldNote()
{
    return FieldNote() != nullptr;
}

bool TFieldCtrl::IsNoteValue()
{
    const std::shared_ptr<TDuzoFieldNote> note = FieldNote();
    if (!note || note->ItemCount() == 0)
        return false;
    qint64 sum = 0;
    for (int i = 0; i < note->ItemCount(); ++i)
        sum += vn::Currency::FromDouble(note->Item(i).Value).Scaled();
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    const double value = Kind() == fkAmount ? double(m_link.Bridge->GetInteger(handle.get()))
                                            : m_link.Bridge->GetDouble(handle.get());
    return vn::Currency::FromDouble(value).Scaled() == sum;
}
