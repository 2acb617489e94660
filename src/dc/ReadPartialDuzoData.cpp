/*
 * Copies a form instance or a single value out of a saved data file by sending commands to the
 * engine session. Both reads build their message in ExecuteWith and hold a session flag up around
 * the command. A form read first compares versions and may ask; that comparison also decides
 * whether the callbacks can run afterwards. The data file is deleted with the object, so reads
 * have to finish before it goes.
 */
#include "dc/ReadPartialDuzoData.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "System/Base/ZolGlobal.h"

#include <QFile>

namespace {

// Sets session state flags for the life of the object and clears them again, also when the
// engine session raises.
class TPartialReadFlags
{
public:
    explicit TPartialReadFlags(quint16 flags) : m_flags(flags) { Set(true); }
    ~TPartialReadFlags() { Set(false); }
    TPartialReadFlags(const TPartialReadFlags&) = delete;
    TPartialReadFlags& operator=(const TPartialReadFlags&) = delete;

    void Set(bool on)
    {
        TDuzoInterface& session = GetDuzoInterface();
        // Other flags are kept; only the bits of m_flags change. Clearing does not restore an
        // earlier state, so a nested object with the same flag would end it for the outer one too.
        session.SetStateFlags(on ? quint16(session.Flags() | m_flags) : quint16(session.Flags() & ~m_flags));
    }

private:
    quint16 m_flags;
};

} // namespace

TReadPartialDuzoData::TReadPartialDuzoData(const QString& dataFile, TConversionCallback afterRead,
                                           TConversionCallback afterSuccess, TConversionQuestion question, int rootId,
                                           const QString& package, const QString& currentVersion,
                                           const QString& fileVersion)
    : m_dataFile(dataFile),
      m_package(package),
      m_rootId(rootId),
      m_currentVersion(currentVersion),
      m_fileVersion(fileVersion),
      m_question(std::move(question)),
      m_afterSuccess(std::move(afterSuccess)),
      m_afterRead(std::move(afterRead))
{
}

TReadPartialDuzoData::~TReadPartialDuzoData()
{
    if (!m_dataFile.isEmpty())
        QFile::remove(m_dataFile);
}

bool TReadPartialDuzoData::ConversionAccepted()
{
    // Remembered for ReadForm, which runs its callbacks only when this is true. Files of an equal
    // or newer version are accepted without a question.
    m_converting = CompareReleaseTexts(m_fileVersion, m_currentVersion) < 0;
    if (m_converting && m_question)
        return m_question(m_fileVersion);
    return true;
}

TStoragePathObj TReadPartialDuzoData::StoragePath(const QString& formId, int instance, int page, int field,
                                                  int row) const
{
    TStoragePathObj path;
    path.Package = m_package;
    path.Root = m_rootId;
    path.Form = u'B' + formId;
    path.Inst = instance;
    path.Page = page;
    path.Field = field;
    path.Row = row;
    if (field != -1)
        path.Attr = QStringLiteral("value");
    return path;
}

// The first parameter names the file and the path in it, the second the program's version.
bool TReadPartialDuzoData::ExecuteWith(int command, const TStoragePathObj& path, TBinMsgArgObj& message)
{
    // The message's own path carries the target root, while the path inside the source file
    // travels with the first parameter.
    message.Path().Root = m_rootId;
    TBinParamObj& file = message.Params().Add();
    file.SetAsString(m_dataFile);
    file.SetStoragePath(&path);
    file.StoragePath()->Package = path.Package;
    message.Params().Add().SetAsString(m_currentVersion);
    return GetDuzoInterface().Execute(command, message);
}

bool TReadPartialDuzoData::ReadValue(const TStoragePathObj& path, std::unique_ptr<TBinParamObj>& parameter)
{
    parameter.reset();
    TBinMsgArgObj message;
    bool ok = false;
    {
        const TPartialReadFlags reading(dsfReadingOtherFile);
        ok = ExecuteWith(vn::duzo::cmdReadValueFromFile, path, message);
    }
    if (!ok || message.Params().Count() < 1)
        return false;
    // Copied out, because the message that holds the answer ends with this method.
    parameter = std::make_unique<TBinParamObj>(message.Params().Item(0));
    return true;
}

bool TReadPartialDuzoData::ReadForm(const QString& formId, int& instance)
{
    if (TDuzoForms::FormExists(m_package, m_rootId, formId, instance))
        return false;
    const TStoragePathObj path = StoragePath(formId, instance, -1, -1, -1);
    // The flag is up during the question and the callbacks as well, and down only around
    // CreateRequiredForms. On a refusal or an exception the destructor clears it.
    TPartialReadFlags coreCreates(dsfCoreCreatesForms);
    if (!ConversionAccepted())
        return false;
    TBinMsgArgObj message;
    const bool ok = ExecuteWith(vn::duzo::cmdReadFormFromFile, path, message);
    if (ok) {
        TDuzoInterface& session = GetDuzoInterface();
        // The engine may have given the form another number than the one asked for, so the steps
        // below and the caller go on with this one.
        instance = session.LastInstance();
        session.UpdateRoot(m_rootId);
        IDuzoAddressPtr address;
        if (TDuzoForms::FindFormAddress(m_package, m_rootId, formId, address, instance))
            SetDoubleAt(address->NewExtendWithAttribute(QStringLiteral("MultNo"), false).get(), instance);
        coreCreates.Set(false);
        TDuzoForms::CreateRequiredForms(m_package, m_rootId, formId, TDuzoForms::GetExcludesText(m_package, m_rootId),
                                        instance);
        coreCreates.Set(true);
    }
    if (m_converting && m_afterRead)
        m_afterRead();
    if (ok && m_converting && m_afterSuccess)
        m_afterSuccess();
    return ok;
}
