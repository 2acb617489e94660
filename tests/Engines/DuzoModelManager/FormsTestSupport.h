#pragma once

// The forms of tests/fixtures/forms compiled into a fresh program folder, loaded into the
// in-process core and opened as the form package.

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "FormCompiler.h"
#include "System/Base/TempFiles.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageEntry.h"
#include "common/TestSupport.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFile>

namespace formstest {

inline QString FixtureForms()
{
    return vntest::FixturesDir() + QStringLiteral("/forms");
}

// Copies the fixture forms into a scratch folder, so that a test may spoil a copy.
inline QString CopyOfFixtureForms(const QString& name)
{
    const QString target = vn::EnsureTempRootDir() + u'/' + name;
    QDir(target).removeRecursively();
    for (const QString& form : QDir(FixtureForms()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(target + u'/' + form);
        for (const QString& file : QDir(FixtureForms() + u'/' + form).entryList(QDir::Files))
            QFile::copy(FixtureForms() + u'/' + form + u'/' + file, target + u'/' + form + u'/' + file);
    }
    return target;
}

inline void ReplaceInFile(const QString& fileName, const QString& before, const QString& after)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace(before, after);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
}

// The compiled package open and the schema in the core; undone at the end of the scope. The forms
// are those of a fixture folder, compiled into a folder of the temporary root unless another is
// named.
struct FormsEngine
{
    explicit FormsEngine(const QString& forms = FixtureForms(), const QString& programFolder = QString())
    {
        if (!FindFactoryInfo(QStringLiteral("ZOLStorageUnit")))
            RegisterModelView();
        RegisterDuzoModelManager();
        TRootIdManager::Reset();
        folder = programFolder.isEmpty() ? vn::EnsureTempRootDir() + QStringLiteral("/program") : programFolder;
        CompileFormsInto(forms, folder, QStringLiteral("VN"));
        QFile schema(folder + QStringLiteral("/DuzoSchema.txt"));
        schema.open(QIODevice::ReadOnly);
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QString::fromUtf8(schema.readAll()));
        GetDuzoPackageData().Open(folder, QStringLiteral("VN"));
    }
    ~FormsEngine()
    {
        UnregisterDuzoModelManager();
        FreeDuzoPackageData();
        FreeDuzoInterface();
        TRootIdManager::Reset();
    }
    QString folder;
};

// The temporary files the forms data left behind in the temporary folder they are made in.
inline QStringList LeftoverTempFiles()
{
    return QDir(GetTempFolder()).entryList({QStringLiteral("duzo*.tmp")}, QDir::Files);
}

} // namespace formstest
