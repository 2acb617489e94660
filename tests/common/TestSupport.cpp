#include "common/TestSupport.h"

#include <QDir>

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

QString SharedFixturesDir()
{
    return QDir::cleanPath(QStringLiteral(VN_SOURCE_DIR "/../shared/fixtures"));
}

} // namespace vntest
