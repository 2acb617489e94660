// The user's settings file (the registry hive): read, then changed through the store so that it is
// written again, and read once more. Both readings must hold the same keys and values.
#include "FuzzSupport.h"

#include "platform/Registry.h"

#include <QFile>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "settings_registry";
const QString kProbe = QStringLiteral("\\VantrelFuzzProbe");

QString ValueText(vn::Registry& reg, const QString& name)
{
    switch (reg.GetDataType(name)) {
    case vn::RegDataType::String: return QStringLiteral("sz ") + reg.ReadString(name);
    case vn::RegDataType::Integer: return QStringLiteral("dword ") + QString::number(reg.ReadInteger(name));
    case vn::RegDataType::Binary: return QStringLiteral("hex ") + QString::fromLatin1(reg.ReadBinaryData(name).toHex());
    case vn::RegDataType::Unknown: break;
    }
    return QStringLiteral("none");
}

// Every key below the root with its values, depth first.
QString Dump()
{
    QString text;
    vn::Registry reg(vn::RegistryHive::CurrentUser, true);
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString path = pending.takeLast();
        if (path.isEmpty())
            reg.CloseKey();
        else if (!reg.OpenKeyReadOnly(u'\\' + path))
            Finding(kTarget, QStringLiteral("a listed key does not open: ") + path);
        text += QStringLiteral("[%1]\n").arg(path);
        for (const QString& name : reg.GetValueNames())
            text += QStringLiteral("%1=%2\n").arg(name, ValueText(reg, name));
        const QStringList children = reg.GetKeyNames();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending << (path.isEmpty() ? *it : path + u'\\' + *it);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QString hive = vn::RegistryHiveFile(vn::RegistryHive::CurrentUser);
    // The store keeps a copy of the file while it looks unchanged; reading it once without the
    // file makes sure the new file is read.
    QFile::remove(hive);
    QFile::remove(hive + QStringLiteral(".bad"));
    vn::Registry().KeyExists(kProbe);
    QFile file(hive);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Finding(kTarget, QStringLiteral("cannot write the hive file"));
    file.close();

    vn::Registry reg;
    if (reg.KeyExists(kProbe))
        return 0;
    const QString first = Dump();
    // Adding and removing a key writes the whole file twice.
    if (!reg.OpenKey(kProbe, true))
        return 0;
    reg.CloseKey();
    try {
        reg.DeleteKey(kProbe);
    } catch (const ERegistryException& e) {
        Finding(kTarget, QStringLiteral("the probe key cannot be removed: ") + e.Message());
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written settings read otherwise"), first, Dump());
    return 0;
}
