#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <utility>
#include <vector>

// Splits one line of the simple tag format of the report logo, title and page-number settings,
// such as <Format size="2">%P</Format>, into its tag name, attributes and content. A malformed line
// gives empty or partial names, attributes and content, never an error.
class TTagParser : public TObject
{
public:
    void Parse(const QString& line);

    const QString& TagName() const { return m_tagName; }
    // The text between the tag and the next "<"; empty without one.
    const QString& Content() const { return m_content; }
    // Names compare without case; false when absent.
    bool GetAttribute(const QString& name, QString& value) const;
    // Empty when absent.
    QString GetAttributeValue(const QString& name) const;

private:
    void AddAttribute(const QString& name, const QString& value);

    QString m_tagName;
    QString m_content;
    // Sorted by name without case.
    std::vector<std::pair<QString, QString>> m_attributes;
};
