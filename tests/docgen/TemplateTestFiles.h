#pragma once

// Template zips written for the tests: a description and further entries.

#include "System/Base/storage/ZipFile.h"
#include "docgen/Templates.h"

#include <QBuffer>
#include <QList>
#include <QString>
#include <utility>

namespace templatetest {

inline void WriteZip(const QString& fileName, const QList<std::pair<QString, QByteArray>>& entries)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(fileName, false);
    for (const auto& [name, bytes] : entries) {
        QBuffer entry;
        entry.setData(bytes);
        entry.open(QIODevice::ReadOnly);
        zip->AddStream(entry, name);
    }
    zip->Close();
}

struct TTemplateSpec
{
    QString Name;
    QString Description;
    TTemplateState State = tsSystem;
    QString TemplateType = QStringLiteral("DgdStyleManager");
    QString AppVersion = QStringLiteral("2021.1");
    QString LawOfTemplate;
    QString BasedOnName;
};

// A template file (kind 0) with the description and further entries.
inline void WriteTemplate(const QString& fileName, const TTemplateSpec& spec,
                          const QList<std::pair<QString, QByteArray>>& more = {})
{
    TTemplateMetadata metadata(kTemplateFileKind, fileName);
    metadata.Name = spec.Name;
    metadata.Description = spec.Description;
    metadata.State = spec.State;
    metadata.TemplateType = spec.TemplateType;
    metadata.AppVersion = spec.AppVersion;
    metadata.LawOfTemplate = spec.LawOfTemplate;
    metadata.BasedOnName = spec.BasedOnName;
    QList<std::pair<QString, QByteArray>> entries{{QStringLiteral("metadata.xml"), metadata.SaveToBytes()}};
    entries << more;
    WriteZip(fileName, entries);
}

} // namespace templatetest
