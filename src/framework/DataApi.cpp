/*
 * Registers the newest data API object as the process-wide one and turns page and field numbers
 * into the engine's names to look up a value path through it.
 */
#include "framework/DataApi.h"

#include <QStringList>

namespace {
TProtoDcApi* g_dataApi = nullptr;
}

QString TValuePath::NumbersText() const
{
    QStringList parts;
    for (int32_t w : Words)
        parts << QString::number(w);
    return parts.join(u' ');
}

TProtoDcApi::TProtoDcApi()
{
    g_dataApi = this;
}

TProtoDcApi::~TProtoDcApi()
{
    if (g_dataApi == this)
        g_dataApi = nullptr;
}

TProtoDcApi* TProtoDcApi::Instance()
{
    return g_dataApi;
}

bool DcLocateField(int RootId, const QString& FormName, int Instance, int Page, int Field,
                   TValuePath& Path, const QString& Attribute)
{
    // Cleared before the lookup, so the path names nothing when no data API exists.
    Path.Clear();
    TProtoDcApi* api = TProtoDcApi::Instance();
    if (!api)
        return false;
    return api->LocatePath(RootId, FormName, Instance, QStringLiteral("sid%1").arg(Page), -1,
                           QStringLiteral("F%1").arg(Field), Attribute, Path);
}
