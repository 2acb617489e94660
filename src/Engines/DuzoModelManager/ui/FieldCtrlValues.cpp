// The values of an edit field: the text it shows for the engine value, the text it stores back,
// and the hint of a value that does not fit.

#include "Engines/DuzoModelManager/ui/FieldCtrl.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoModelManagerUtils.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "System/Base/DateRules.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolDate.h"
#include "System/Base/ZolMessages.h"
#include "framework/TvBasic.h"
#include "framework/TypedFigures.h"
#include "platform/FormatSettings.h"

#include <QFontMetrics>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace vn::duzo;

namespace {

// The text of an engine date ("<<2024-2-9>>") by a date rule; empty when it is no date.
QString EngineDateText(const TBinParamObj& value, int dateRule)
{
    QDate date;
    if (value.GetValueType() != vtEncoded || !TryParseDuzoDate(DecodeEncoded(value.Value.Text), date))
        return {};
    TZolDate zolDate;
    if (!zolDate.SetDate(date.year(), date.month(), date.day()))
        return {};
    return GetDateRules().FormatDate(zolDate, dateRule);
}

// "Feltet tar hele kroner: ..." under the help of a whole-krone field.
constexpr int kMsgTakesWholeKroner = 10866;
// The question about a figure below 0 where the field asks, and its answer Yes.
constexpr int kMsgBelowZero = 10874;
constexpr int kAnswerYes = 6;

bool IsUnset(const TBinParamObj& value)
{
    return value.GetValueType() == vtNothing || value.GetValueType() == vtUndefined;
}

} // namespace

int TFieldCtrl::VisibleLength() const
{
    if (m_maxLength != 0)
        return m_maxLength;
    const int digit = QFontMetrics(font()).horizontalAdvance(u'8');
    return digit > 0 ? m_boxSizeX / digit : 0;
}

QString TFieldCtrl::NumberText(double value, bool& overflow) const
{
    QString text;
    overflow = false;
    TDuzoModelManagerUtils::FormatFieldNumber(m_style, VisibleLength(), m_minDecimals, text, overflow,
                                             m_link.IsEngine() ? 1 : 0, m_showDecimals, m_maxDecimals, value);
    return text;
}

// The shown text of an engine value; shown receives the number behind it (for the hint of a
// number that does not fit).
QString TFieldCtrl::TextOfParameter(const TBinParamObj& value, bool& overflow, double& shown)
{
    overflow = false;
    const int type = value.GetValueType();
    switch (m_kind) {
    case fkAmount:
    case fkNumeric:
    case fkCurrency:
    case fkShare:
    case fkPercent:
        // A whole-number field (a row code, a life in years) is shown as well as an amount or a
        // rate: the kind decides the look, not the engine type of the value.
        if (type != vtInteger && type != vtDouble)
            return {};
        shown = SignShown(value.GetAsDouble() * (m_kind == fkPercent ? 100 : 1));
        if (const QString choice = ChoiceOfCode(shown); !choice.isEmpty())
            return choice;
        return NumberText(shown, overflow);
    case fkDate: return EngineDateText(value, m_dateRuleUsed);
    case fkEnclCon: return m_link.Bridge->GetEnclCon(value);
    case fkEnclNo: return m_link.Bridge->GetEnclNo(value);
    case fkSSN:
        return type == vtEncoded ? TDuzoModelManagerUtils::StripEncodedBrackets(value.Value.Text) : QString();
    case fkText: {
        QString text;
        if (!IsUnset(value))
            TDuzoModelManagerUtils::ValueToText(value, m_maxLength, text, m_maxDecimals);
        return text;
    }
    default: {
        const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
        m_link.Bridge->UpdateFieldDisplay(handle.get(), 0, 0, 0);
        return {};
    }
    }
}

QString TFieldCtrl::ChoiceOfCode(double code)
{
    if (m_selectionListKind == skNone || m_selectionListAddress == 0)
        return {};
    for (const QString& line : FillSelectionList()) {
        bool ok = false;
        if (line.section(u' ', 0, 0).toDouble(&ok) == code && ok)
            return line;
    }
    return {};
}

void TFieldCtrl::SetTransferColour(bool locked)
{
    m_colorEnabled = locked ? PageColors().NotTransferredColor : PageColors().TransferredColor;
}

QString TFieldCtrl::GetValueText()
{
    if (!m_link.Bridge)
        return {};
    if (m_identMode) {
        QString text = IdentText(FieldName(), m_valueAddress);
        while (text.size() < m_maxLength)
            text += u'-';
        return text;
    }
    if (!m_link.IsEngine())
        return OlderBridgeValueText();
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    const IDuzoAddressPtr address = handle ? handle->GetAddress() : nullptr;
    const auto reply = address ? QueryDuzoValue(*address) : nullptr;
    if (!reply) {
        if (m_kind == fkInstanceNo)
            m_link.Bridge->UpdateFieldDisplay(handle.get(), 0, 0, 0);
        return {};
    }
    const TBinParamObj& value = reply->Params().Item(0);
    if (m_isTransferField)
        SetTransferColour(value.IsLocked());
    bool overflow = false;
    double shown = 0;
    return TextOfParameter(value, overflow, shown);
}

QString TFieldCtrl::OlderBridgeValueText()
{
    IDuzoViewBridge& bridge = *m_link.Bridge;
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    switch (m_kind) {
    case fkDate: return bridge.GetDateText(handle.get(), m_dateRuleUsed);
    case fkEnclCon:
    case fkText: return bridge.GetString(handle.get());
    case fkEnclNo: return QString::number(bridge.GetInteger(handle.get()));
    case fkSSN: return bridge.GetDecodedText(handle.get());
    case fkInstanceNo: bridge.UpdateFieldDisplay(handle.get(), 0, 0, 0); return {};
    default: {
        double value = SignShown(bridge.GetDouble(handle.get()));
        if (m_kind == fkPercent)
            value *= 100;
        if (value == 0 && bridge.GetBoolean(AttrHandle(m_zeroDisplayAddress).get()))
            return QStringLiteral("0");
        bool overflow = false;
        return NumberText(value, overflow);
    }
    }
}

int TFieldCtrl::RedrawValue(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* notified = nullptr;
    if (!ReadNotification(param, fieldNo, notified))
        return 0;
    const TBinParamObj& value = *notified;
    if (m_inColumn)
        return RedrawInColumn(fieldNo, value, param) ? 1 : 0;
    if (fieldNo == m_valueAddress) {
        if (m_isTransferField)
            SetTransferColour(value.IsLocked());
        bool overflow = false;
        double shown = 0;
        SetTextValue(IsUnset(value) || !m_link.Bridge ? QString() : TextOfParameter(value, overflow, shown));
        SetHint(overflow ? FloatToStr(shown) : m_designHint);
        return 1;
    }
    const bool flag = IsTrueValue(value);
    if (fieldNo == m_negatedAddress && m_negatedAddress > 0) {
        m_showNegated = flag;
        if (m_link.Bridge)
            SetTextValue(GetValueText());
        return 1;
    }
    if (fieldNo != m_enabledAddress && fieldNo != m_visibleAddress && fieldNo != m_readOnlyAddress)
        return 0;
    UpdateState(fieldNo == m_enabledAddress ? flag : Enabled(), fieldNo == m_visibleAddress ? flag : Visible(),
                fieldNo == m_readOnlyAddress ? flag : m_readOnly);
    // The engine took the current field away: the focus moves on as Enter would move it.
    if (m_active && !(Enabled() && Visible()))
        RequestNavigation(1);
    return 1;
}

bool TFieldCtrl::RedrawInColumn(int fieldNo, const TBinParamObj& value, TObject* param)
{
    IDuzoControl* endless = EndlessControlOf(this);
    if (fieldNo == m_valueAddress || fieldNo == m_enabledAddress || fieldNo == m_readOnlyAddress ||
        fieldNo == m_fontColorAddress) {
        if (fieldNo == m_readOnlyAddress)
            m_readOnly = IsTrueValue(value);
        if (!m_columnHidden && endless) {
            TRedrawEndlessFieldParam cell(static_cast<TRedrawParam*>(param)->Message, m_columnIndex);
            endless->Execute(dcRedrawEndlessField, &cell);
        }
        return true;
    }
    if (fieldNo == m_visibleAddress && m_link.IsEngine()) {
        const bool hidden = !IsTrueValue(value);
        if (hidden != m_columnHidden) {
            m_columnHidden = hidden;
            if (endless)
                endless->Execute(dcColumnVisibilityChanged, nullptr);
        }
        return true;
    }
    return endless && endless->Execute(dcRedraw, param) != 0;
}

bool TFieldCtrl::DisplayText(TStringObject& hint)
{
    if (!m_inColumn || !(m_kind == fkNumeric || m_kind == fkCurrency || m_kind == fkPercent || m_kind == fkShare))
        return false;
    double value = m_link.Bridge ? SignShown(m_link.Bridge->GetDouble(AttrHandle(m_valueAddress).get())) : 0;
    if (m_kind == fkPercent)
        value *= 100;
    bool overflow = false;
    NumberText(value, overflow);
    if (overflow) {
        hint.Value = FloatToStr(value);
        return true;
    }
    if (Hint().isEmpty())
        return false;
    hint.Value = Hint();
    return true;
}

QString TFieldCtrl::GetValidChars()
{
    const vn::FormatSettings& settings = vn::FormatSettings::Current();
    switch (m_kind) {
    case fkDate: return GetDateRules().AllowedChars();
    case fkEnclCon: return m_link.Bridge ? m_link.Bridge->GetNumericChars() : QStringLiteral("0123456789,-");
    case fkEnclNo: return QStringLiteral("0123456789");
    case fkSSN: return SsnAllowedCharacters();
    case fkText: return QStringLiteral("ALL");
    case fkInstanceNo: return {};
    default: {
        // Blanks and points group thousands as well as the locale's own separator.
        QString chars = QStringLiteral("0123456789 ") + settings.ThousandSeparator;
        if (settings.DecimalSeparator != u'.' && settings.ThousandSeparator != u'.')
            chars += u'.';
        // A field with decimals, or of whole kroner that rounds its øre away, takes the decimal
        // comma; a lone point before other than three digits is read as the decimal mark too
        // (a figure copied from a bank's table, "0.88").
        if (m_maxDecimals != 0 || TakesWholeKroner())
            chars += settings.DecimalSeparator;
        if (!(m_style & FieldStyleFlag(fsPositiveOnly)))
            chars += u'-';
        return chars;
    }
    }
}

// ---- storing ----

void TFieldCtrl::StoreText(const QString& previous)
{
    if (!m_link.Bridge)
        return;
    IDuzoViewBridge& bridge = *m_link.Bridge;
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    switch (m_kind) {
    case fkDate: {
        TZolDate date;
        const bool empty = m_text.isEmpty();
        const bool valid = GetDateRules().ParseDate(date, m_text) && !empty;
        if (valid)
            SetTextValue(GetDateRules().FormatDate(date, m_dateRuleUsed));
        // A date the rules cannot read is stored as the engine's invalid date.
        bridge.SetDate(handle.get(), valid ? date.AsDateTime() : std::numeric_limits<double>::quiet_NaN(), empty);
        break;
    }
    case fkEnclCon: {
        QString text = m_text;
        while (text.endsWith(u' '))
            text.chop(1);
        SetTextValue(bridge.SetEncodedText(handle.get(), text));
        break;
    }
    case fkEnclNo: {
        QString text = m_text;
        while (text.endsWith(u' '))
            text.chop(1);
        bridge.SetIntegerText(handle.get(), text);
        break;
    }
    case fkSSN: StoreSsn(); break;
    case fkText:
    case fkInstanceNo: bridge.SetFieldText(handle.get(), m_text); break;
    default: StoreNumber(previous);
    }
    bridge.FieldChanged(GetFieldNo());
}

void TFieldCtrl::StoreNumber(const QString& previous)
{
    IDuzoViewBridge& bridge = *m_link.Bridge;
    // A line of a choice list stores its code, the number it begins with.
    const bool choice = m_selectionListKind != skNone && m_text.contains(u' ');
    const QString typed = choice ? m_text.section(u' ', 0, 0) : m_text;
    double value = 0;
    // A percent field takes a share (an owner's, a margin): a code chosen from a list is none.
    const bool share = m_kind == fkPercent && !choice;
    // A currency field with decimals takes a rate: what one unit costs, above 0 (or nothing yet),
    // read as rates are written (a point is its decimal mark).
    const bool rate = m_kind == fkCurrency && m_maxDecimals != 0 && !choice;
    // Øre copied from a ledger round to the krone as accountants round: half a krone away from
    // zero (50 375,50 gives 50 376, -1,5 gives -2).
    const bool read = typed.trimmed().isEmpty()
                      || (rate                 ? ReadTypedRate(typed, value)
                          : TakesWholeKroner() ? ReadTypedWholeKroner(typed, value)
                                               : ReadTypedNumber(typed, value));
    // A share is never below 0 nor above 100 %: a typed sign would turn a purchase into a sale.
    // A field for positive figures takes no negative one.
    const bool positiveOnly = (m_style & FieldStyleFlag(fsPositiveOnly)) != 0;
    const bool emptied = typed.trimmed().isEmpty();
    const TTypedFigure kind = share               ? TTypedFigure::Share
                              : rate               ? TTypedFigure::Rate
                              : TakesWholeKroner() ? TTypedFigure::WholeKroner
                                                   : TTypedFigure::Amount;
    if (emptied && previous.trimmed().isEmpty()) {
        // Nothing there, nothing typed: the field is as it was.
        ShowKeptValue();
        return;
    }
    // An emptied amount follows the one rule of emptied figures; an emptied number of another kind
    // (a count, a code of a list) is no value, as before.
    const bool amount = share || rate || m_kind == fkAmount || m_kind == fkCurrency;
    const bool listField = m_selectionListKind != skNone;
    const bool emptiedToNothing = emptied && (listField || !amount);
    const bool refusedEmpty = emptied && !emptiedToNothing && !EmptiedFigureIsZero(kind);
    if (!read || refusedEmpty || (share && (value < 0 || value > 100)) || (positiveOnly && value < 0)
        || (rate && !emptied && !(value > 0))) {
        RefuseTyped(previous, kind);
        return;
    }
    if (!emptied && m_maxLength > 0 && FigureLength(value, rate ? m_maxDecimals : TakesWholeKroner() ? 0 : m_maxDecimals) > m_maxLength) {
        // A figure with more digits than the field holds is not cut to another figure.
        const QString caption = CaptionForMessage();
        SetTextValue(previous);
        PostTooLongFigure(this, typed, caption.isEmpty() ? QStringLiteral("feltet") : QStringLiteral("feltet «%1»").arg(caption),
                          m_maxLength);
        return;
    }
    const auto plain = [](const QString& text) {
        double number = 0;
        return ReadTypedNumber(text, number) ? number : 0.0;
    };
    if (m_kind == fkPercent && m_link.IsEngine())
        value /= 100;
    value = SignShown(value);
    if (value == 0 && !m_link.IsEngine() && !m_text.isEmpty() && plain(previous) == 0 && !previous.isEmpty()) {
        const IControlDataHandlePtr zero = AttrHandle(m_zeroDisplayAddress);
        bridge.SetBoolean(zero.get(), !bridge.GetBoolean(zero.get()));
    }
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    if (rate && !emptied && AskAboutRate(previous, value))
        return;
    if (m_askBelowZero && value < 0 && AskAboutBelowZero(previous, value))
        return;
    bridge.SetDouble(handle.get(), value, emptiedToNothing);
    ShowKeptValue();
}

int TFieldCtrl::FigureLength(double value, int decimals)
{
    // The figure as it is typed without marks: its sign, its digits and the decimals it keeps.
    QString text = QString::number(value, 'f', std::max(0, decimals));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return int(text.size());
}

void TFieldCtrl::ShowKeptValue()
{
    // What was typed may not be what the field keeps ("50375.78" in a field of whole kroner): it
    // shows the kept figure in the program's form, also where the value did not change.
    if (m_link.Bridge && !m_identMode)
        SetTextValue(GetValueText());
}

bool TFieldCtrl::AskAboutRate(const QString& previous, double value)
{
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    const IDuzoAddressPtr address = handle ? handle->GetAddress() : nullptr;
    double tableRate = 0;
    QString currency;
    if (!address || !FieldRateReference(DcPathOf(address->GetBinPath()), tableRate, currency))
        tableRate = 0;
    if (!IsUnusualRate(value, tableRate))
        return false;
    // The field keeps its rate while the question is asked, after the entry's end is done; the
    // rate typed is taken only on Yes.
    const QString typed = m_text;
    SetTextValue(previous);
    const QString caption = CaptionForMessage();
    const QString field = caption.isEmpty() ? QStringLiteral("feltet") : QStringLiteral("feltet «%1»").arg(caption);
    QTimer::singleShot(0, this, [this, typed, value, tableRate, currency, field] {
        if (!ConfirmRate(typed, value, tableRate, currency, field) || !m_link.Bridge)
            return;
        const IControlDataHandlePtr kept = AttrHandle(m_valueAddress);
        m_link.Bridge->SetDouble(kept.get(), value, false);
        m_link.Bridge->FieldChanged(GetFieldNo());
        ShowKeptValue();
    });
    return true;
}

bool TFieldCtrl::AskAboutBelowZero(const QString& previous, double value)
{
    const QString typed = m_text;
    SetTextValue(previous);
    const QString caption = CaptionForMessage();
    const QString field = caption.isEmpty() ? QStringLiteral("feltet") : QStringLiteral("feltet «%1»").arg(caption);
    QTimer::singleShot(0, this, [this, typed, value, field] {
        // No is the default: the figure changes every figure worked out from it.
        if (TvAskMsgFmt(kMsgBelowZero, {TvMsgParam(typed.trimmed()), TvMsgParam(field)}, 2, kTvButtonsYesNo) != kAnswerYes
            || !m_link.Bridge)
            return;
        const IControlDataHandlePtr kept = AttrHandle(m_valueAddress);
        m_link.Bridge->SetDouble(kept.get(), value, false);
        m_link.Bridge->FieldChanged(GetFieldNo());
        ShowKeptValue();
    });
    return true;
}

void TFieldCtrl::RefuseTyped(const QString& previous, TTypedFigure kind)
{
    const QString typed = m_text;
    // The field shows what it held before; the value behind it was never touched.
    SetTextValue(previous);
    const QString caption = CaptionForMessage();
    PostRefusedFigure(this, typed, caption.isEmpty() ? QStringLiteral("feltet") : QStringLiteral("feltet «%1»").arg(caption),
                      kind);
}

QString TFieldCtrl::FieldHelpText() const
{
    if (!TakesWholeKroner() || m_readOnly)
        return m_fshHint;
    const QString wholeKroner = TvGetMsgText(kMsgTakesWholeKroner);
    return m_fshHint.isEmpty() ? wholeKroner : m_fshHint + QStringLiteral("\n\n") + wholeKroner;
}

QString TFieldCtrl::CaptionForMessage() const
{
    QString caption = FieldCaption();
    if (caption.isEmpty()) {
        // The label on the field's line, the nearest one to its left.
        const QRect own(mapTo(window(), QPoint(0, 0)), size());
        int nearest = std::numeric_limits<int>::max();
        for (const TLabelCtrl* label : window()->findChildren<TLabelCtrl*>()) {
            if (!label->isVisible() || label->Caption().isEmpty())
                continue;
            const QRect rect(label->mapTo(window(), QPoint(0, 0)), label->size());
            const int gap = own.left() - rect.right();
            if (rect.center().y() >= own.top() && rect.center().y() <= own.bottom() && gap >= 0 && gap < nearest) {
                nearest = gap;
                caption = label->Caption();
            }
        }
    }
    caption.remove(u'&');
    while (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

void TFieldCtrl::StoreSsn()
{
    const int kind = SSNRuleUsed();
    QString normalised = m_text;
    const bool valid = !m_text.isEmpty() && CheckSsn(normalised, 0) && !normalised.isEmpty();
    const QString converted = valid ? ConvertSsnKind(normalised, kind) : QString();
    if (!converted.isEmpty())
        SetTextValue(converted);
    if (valid && converted.isEmpty()) {
        ShowMsg(TZOLMessageKind::Warning, 3507,
                QStringLiteral("The social security number in this field should be formatted like this \"%1\".")
                    .arg(SsnFormatMask(kind)));
        SetTextValue(QString());
    }
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    m_link.Bridge->SetFieldText(handle.get(), m_text);
}

void TFieldCtrl::ClearRowValue()
{
    if (!m_link.Bridge)
        return;
    const IControlDataHandlePtr handle = AttrHandle(m_valueAddress);
    switch (m_kind) {
    case fkDate: m_link.Bridge->SetDate(handle.get(), 0, true); break;
    case fkSSN:
    case fkText: m_link.Bridge->SetFieldText(handle.get(), QString()); break;
    default: m_link.Bridge->SetDouble(handle.get(), 0, true);
    }
    m_link.Bridge->FieldChanged(GetFieldNo());
}
