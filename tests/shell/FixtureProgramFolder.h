#pragma once

#include "FormCompiler.h"
#include "common/TestSupport.h"

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFile>

namespace shelltest {

// The program folder of the build with the package and schema of fixture forms in place of the
// program's own; the forms engine starts afresh on it.
struct FixtureProgramFolder
{
    explicit FixtureProgramFolder(const QString& formsFolder)
    {
        folder = vn::EnsureTempRootDir() + QStringLiteral("/fixture-program");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QDir build(vntest::BuildProgramDir());
        for (const QString& file : build.entryList(QDir::Files))
            if (file != QLatin1String("vantrel"))
                QFile::copy(build.filePath(file), folder + u'/' + file);
        CompileFormsInto(formsFolder, folder, QStringLiteral("VN"));
        qputenv("VANTREL_PROGRAM_DIR", folder.toUtf8());
        FreeDuzoPackageData();
        FreeDuzoInterface();
    }
    ~FixtureProgramFolder()
    {
        FreeDuzoPackageData();
        FreeDuzoInterface();
        vntest::UseBuildProgramDir();
    }
    FixtureProgramFolder(const FixtureProgramFolder&) = delete;
    FixtureProgramFolder& operator=(const FixtureProgramFolder&) = delete;

    QString folder;
};

} // namespace shelltest
