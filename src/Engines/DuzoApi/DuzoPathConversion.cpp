// Conversions of binary paths to and from text paths through the engine session.
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"

using namespace vn::duzo;

std::unique_ptr<TBinPathObj> TBinPathObj::CreateFromText(const QString& textPath)
{
    auto path = std::make_unique<TBinPathObj>();
    // The result can be ignored because a failed conversion leaves the new path at its initial -1
    // values.
    path->SetFromText(textPath);
    return path;
}

QString TBinPathObj::GetAsText() const
{
    TStrToBinMsgArgObj message;
    // Only the numbers are sent, not the package; the text is taken from the same message after
    // the command.
    message.Param.Meta.Path().CopyNumbers(this);
    if (!GetDuzoInterface().Execute(cmdBinToStr, message))
        return QString();
    return message.TextPath;
}

bool TBinPathObj::SetFromText(const QString& textPath)
{
    TStrToBinMsgArgObj message;
    message.TextPath = textPath;
    if (!GetDuzoInterface().Execute(cmdStrToBin, message))
        return false;
    // Reached only on success, so a failed conversion leaves this path untouched. The package is
    // kept either way.
    CopyNumbers(&message.Param.Meta.Path());
    return true;
}

bool TBinPathObj::SetFromParts(const QString& package, int root, const QString& attribute, const QString& field,
                               int endlessRow, const QString& page, int instance, const QString& formId)
{
    const std::unique_ptr<TStrToBinMsgArgObj> message = MakeBinPath(
        package, QString::number(root), formId, attribute, field, endlessRow, QString(), QString(), page, instance);
    // Without a message there are no numbers to take over, and the path keeps its old ones.
    if (!message)
        return false;
    CopyNumbers(&message->Param.Meta.Path());
    return true;
}

std::unique_ptr<TBinPathObj> TBinPathObj::ExtendWithAttribute(const QString& attribute, bool* ok) const
{
    const QString text = GetAsText();
    auto extended = std::make_unique<TBinPathObj>();
    // The empty text is tested first, otherwise the attribute alone would be sent for conversion.
    const bool converted = !text.isEmpty() && extended->SetFromText(text + u' ' + attribute);
    // The fallback still gives the caller a usable path, so only ok reveals the failure.
    if (!converted)
        extended = Clone();
    if (ok)
        *ok = converted;
    return extended;
}
