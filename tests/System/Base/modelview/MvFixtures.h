#pragma once

#include "System/Base/modelview/MvModel.h"
#include "System/Base/modelview/MvValueNodes.h"

#include <QStringList>

// Records every message as "name kind address" in a shared log.
class RecordingObserver : public IObserver
{
public:
    RecordingObserver(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    void Update(const std::shared_ptr<IObserverMessage>& message) override
    {
        *m_log << QStringLiteral("%1 %2 %3").arg(m_name).arg(message->GetKind()).arg(message->GetAddress()->GetText());
    }
    QString GetName() const override { return m_name; }

private:
    QString m_name;
    QStringList* m_log;
};

// Adds a grid column named after its template.
inline TColMd* AddColumn(TCustomGridMd& grid, std::unique_ptr<TFldMd> templ)
{
    const QString name = templ->Name();
    return grid.AddNew<TColMd>(name, std::move(templ));
}
