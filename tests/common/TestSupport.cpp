#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>

namespace vntest {

QString BuildProgramDir()
{
    return QStringLiteral(VN_BUILD_PROGRAM_DIR);
}

void UseBuildProgramDir()
{
    qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(BuildProgramDir()));
}

QString FixturesDir()
{
    return QStringLiteral(VN_SOURCE_DIR "/tests/fixtures");
}

QString FixtureText(const QString& relativePath)
{
    QFile file(FixturesDir() + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString SharedFixturesDir()
{
    return QDir::cleanPath(QStringLiteral(VN_SOURCE_DIR "/../shared/fixtures"));
}

QStringList LogTexts()
{
    QFile file(vn::LogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype program = line.indexOf(QStringLiteral(" -- "));
        const qsizetype text = program < 0 ? -1 : line.indexOf(QStringLiteral(") "), program);
        texts << (text < 0 ? line : line.mid(text + 2));
    }
    return texts;
}

QByteArray SharedFixtureBytes(const QString& relativePath)
{
    QFile file(SharedFixturesDir() + u'/' + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString RaisedText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace vntest

QByteArray vntest::FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool vntest::WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
