/*
 * Writes template zips whose description is produced by the product's own metadata class, so the
 * tests don't hold a second copy of that XML format. A test fills a TTemplateSource, and
 * WriteTemplate copies it into a TTemplateMetadata, serialises that and zips it with the further
 * entries.
 */
#pragma once

// Template zips written for the tests: a description and further entries.

#include "docgen/DgdTestDocuments.h"
#include "docgen/Templates.h"

#include <QList>
#include <QString>

namespace templatetest {

using dgdtest::WriteZip;

struct TTemplateSource
{
    // Name and description have no default, so a test states just the values it is about and takes
    // a system template of the "DgdStyleManager" type otherwise.
    TTemplateSource(QString name, QString description, TTemplateState state = tsSystem,
                  QString templateType = QStringLiteral("DgdStyleManager"), QString appVersion = QStringLiteral("2021.1"),
                  QString lawOfTemplate = QString())
        : Name(std::move(name)), Description(std::move(description)), State(state), TemplateType(std::move(templateType)),
          AppVersion(std::move(appVersion)), LawOfTemplate(std::move(lawOfTemplate))
    {
    }
    QString Name;
    QString Description;
    TTemplateState State;
    QString TemplateType;
    QString AppVersion;
    QString LawOfTemplate;
};

// A template file (kind 0) with the description and further entries.
inline void WriteTemplate(const QString& fileName, const TTemplateSource& source,
                          const QList<std::pair<QString, QByteArray>>& more = {})
{
    TTemplateMetadata metadata(kTemplateFileKind, fileName);
    metadata.Name = source.Name;
    metadata.Description = source.Description;
    metadata.State = source.State;
    metadata.TemplateType = source.TemplateType;
    metadata.AppVersion = source.AppVersion;
    metadata.LawOfTemplate = source.LawOfTemplate;
    // The description is serialised in memory before the zip is written, and it becomes the first
    // entry.
    QList<std::pair<QString, QByteArray>> entries{{QStringLiteral("metadata.xml"), metadata.SaveToBytes()}};
    entries << more;
    WriteZip(fileName, entries);
}

} // namespace templatetest
