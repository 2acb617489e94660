#pragma once

// Template zips written for the tests: a description and further entries.

#include "docgen/DgdTestDocuments.h"
#include "docgen/Templates.h"

#include <QList>
#include <QString>

namespace templatetest {

using dgdtest::WriteZip;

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
