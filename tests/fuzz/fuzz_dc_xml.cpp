// Form-data XML, the engine data of one document root as the "xmldcdata" entry (the file dialect:
// the user's number and date formats) and the "DC_Data" entry stored as XML (the engine's own
// texts) hold it. The first byte picks the dialect (even: file, odd: storage); the rest is the
// document. What was read into a root is written in the same dialect, read into a fresh root and
// written again: both writings must be the same.
#include "FuzzSupport.h"

#include "Engines/DuzoApi/DcXml.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/Core.h"
#include "FuzzEngineSchema.h"

#include <QBuffer>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "dc_xml";

void PrepareEngine()
{
    static const bool prepared = [] {
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QString::fromLatin1(vn::fuzz::kEngineSchema));
        return true;
    }();
    (void)prepared;
}

// A fresh engine root, deleted again at the end of the scope.
class Root
{
public:
    Root()
    {
        if (!TRootIdManager::CreateRoot(QString(), m_id))
            Finding(kTarget, QStringLiteral("the root cannot be made"));
    }
    ~Root() { TRootIdManager::DeleteRoot(QString(), m_id); }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
    int Id() const { return m_id; }

private:
    int m_id = -1;
};

// Reads the document into the root; false when the reader refuses it.
bool Read(bool storage, int root, QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    if (!storage) {
        QString version;
        return TDcXmlFile().Load(root, in, version);
    }
    try {
        return TDuzoXmlStorage().ReadRoot(root, in);
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray Write(bool storage, int root)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (storage)
        TDuzoXmlStorage().WriteRoot(root, out);
    else
        TDcXmlFile().WriteRoot(root, out);
    return out.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    PrepareEngine();
    if (size < 1)
        return 0;
    const bool storage = data[0] & 1;
    QByteArray first;
    {
        Root root;
        if (!Read(storage, root.Id(), QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1)))
            return 0;
        first = Write(storage, root.Id());
    }
    Root again;
    if (!Read(storage, again.Id(), first))
        Finding(kTarget, QStringLiteral("the written document does not read"), QString::fromUtf8(first));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written document reads otherwise"), QString::fromUtf8(first),
                        QString::fromUtf8(Write(storage, again.Id())));
    return 0;
}
