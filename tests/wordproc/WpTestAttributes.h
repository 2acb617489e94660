#pragma once

#include "docgen/WpAttributes.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace wptest {

// A document attribute that keeps the bytes it is given, and the creator that makes it.
class WpTestAttribute : public IWordProcessorAttribute
{
public:
    explicit WpTestAttribute(const QString& id) : m_id(id) {}
    QString GetId() const override { return m_id; }
    void LoadFromStream(const QByteArray& data) override { bytes = data; }
    std::optional<QByteArray> SaveToStream() const override { return bytes; }
    QByteArray bytes;

private:
    QString m_id;
};

class WpTestAttributeCreator : public IWordProcessorAttributeCreator
{
public:
    std::shared_ptr<IWordProcessorAttribute> CreateAttribute(const QString& id) override
    {
        return std::make_shared<WpTestAttribute>(id);
    }
};

} // namespace wptest
