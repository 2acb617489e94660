// A saved forms-engine root (the form-data XML file the core loads and saves). What was loaded is
// saved, loaded into a fresh root and saved again; both saved files must be the same.
#include "FuzzSupport.h"

#include "Engines/DuzoCore/Core.h"
#include "FuzzEngineSchema.h"

#include <QFile>

using namespace vn::duzo;
using vn::fuzz::Finding;

namespace {

const char* const kTarget = "engine_root";

Core& Engine()
{
    static Core core(Schema::Parse(QString::fromLatin1(vn::fuzz::kEngineSchema)));
    return core;
}

int Run(int command, int root, const QList<QString>& texts = {})
{
    CoreMessage m;
    m.Command = command;
    m.Path = CorePath{root};
    for (const QString& text : texts) {
        CoreParam param;
        param.Value = CoreValue::MakeString(text);
        m.Params << param;
    }
    return Engine().Execute(m);
}

// A new empty root 0 with the file loaded; false when the core refuses the file.
bool Load(const QString& fileName)
{
    Run(cmdDeleteRoot, 0);
    if (Run(cmdCreateRoot, 0) != rcSuccess)
        Finding(kTarget, QStringLiteral("the root cannot be made"));
    return Run(cmdLoadRoot, 0, {fileName, QStringLiteral("2021.1")}) == rcSuccess;
}

QByteArray Save(const QString& fileName)
{
    QFile::remove(fileName);
    if (Run(cmdSaveRoot, 0, {fileName, QStringLiteral("2021.1")}) != rcSuccess)
        Finding(kTarget, QStringLiteral("a loaded root cannot be saved"));
    return vn::fuzz::ReadWholeFile(fileName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QString input = vn::fuzz::WriteWorkFile(QStringLiteral("input.xml"),
                                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!Load(input))
        return 0;
    const QString saved = vn::fuzz::WorkFolder() + QStringLiteral("/saved.xml");
    const QByteArray first = Save(saved);
    if (!Load(saved))
        Finding(kTarget, QStringLiteral("the saved root does not load"), QString::fromUtf8(first));
    const QByteArray second = Save(vn::fuzz::WorkFolder() + QStringLiteral("/again.xml"));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved root reads otherwise"), QString::fromUtf8(first),
                        QString::fromUtf8(second));
    return 0;
}
