#pragma once

#include "System/Base/storage/ZipFile.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QList>
#include <QPair>
#include <vector>

// Taxonomy projects made from the test taxonomy in tests/fixtures/xbrl.

struct XbrlTestPackage
{
    QString FileName;          // "abc.zip"
    QByteArray Settings;       // the export settings stored as "<name>/entry.xml"; none when empty
    QList<QPair<QString, QByteArray>> ExtraEntries; // further files of the package
};

inline void XbrlTestAddBytes(IZipFile& zip, const QString& name, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    zip.AddStream(buffer, name);
}

// A project archive "project.zip" in the folder holding, per package, a zip of the taxonomy's
// schemas below "schemas/" and its export settings; each extra project entry holds "x".
inline QString XbrlMakeTestProject(const QString& folder, const std::vector<XbrlTestPackage>& packages,
                                   const QStringList& extraProjectEntries = {})
{
    const QString schemas = vntest::FixturesDir() + QStringLiteral("/xbrl/schemas");
    const QString projectFile = QDir(folder).filePath(QStringLiteral("project.zip"));
    const std::unique_ptr<IZipFile> project = OpenZipFile(projectFile);
    for (const XbrlTestPackage& package : packages) {
        const QString packageFile = QDir(folder).filePath(package.FileName);
        {
            const std::unique_ptr<IZipFile> zip = OpenZipFile(packageFile);
            QDirIterator it(schemas, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                XbrlTestAddBytes(*zip, QStringLiteral("schemas/") + QDir(schemas).relativeFilePath(file),
                                 vntest::FileBytes(file));
            }
            for (const auto& [name, bytes] : package.ExtraEntries)
                XbrlTestAddBytes(*zip, name, bytes);
            zip->Close();
        }
        XbrlTestAddBytes(*project, package.FileName, vntest::FileBytes(packageFile));
        if (!package.Settings.isEmpty())
            XbrlTestAddBytes(*project, QFileInfo(package.FileName).completeBaseName() + QStringLiteral("/entry.xml"),
                             package.Settings);
    }
    for (const QString& name : extraProjectEntries)
        XbrlTestAddBytes(*project, name, "x");
    project->Close();
    return projectFile;
}
