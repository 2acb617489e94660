#pragma once

#include "framework/DataApi.h"
#include "platform/Exception.h"

// Base of test doubles of the data API: every operation raises "<operation>: not implemented."
// so a test notices when the code under test reaches one its double does not serve. Doubles
// override the operations they serve.
namespace vntest {

class DataApiDouble : public TProtoDcApi
{
public:
    bool LocateValue(int, const QString&, int, const QString&, const QString&, const QString&, int,
                     const QString&, const QString&, TDcValueInfo&) override { return Refuse<bool>("LocateValue"); }
    bool LocateValueShort(int, const QString&, int, const QString&, int, const QString&, const QString&,
                          TDcValueInfo&) override { return Refuse<bool>("LocateValueShort"); }
    QString GetDateText(const TValuePath&, int) override { return Refuse<QString>("GetDateText"); }
    double GetFloat(const TValuePath&) override { return Refuse<double>("GetFloat"); }
    double GetNumber(const TValuePath&) override { return Refuse<double>("GetNumber"); }
    int32_t GetInteger(const TValuePath&) override { return Refuse<int32_t>("GetInteger"); }
    QString GetStringValue(const TValuePath&) override { return Refuse<QString>("GetStringValue"); }
    QString GetText(const TValuePath&) override { return Refuse<QString>("GetText"); }
    bool ReadStreamValue(QIODevice&, int) override { return Refuse<bool>("ReadStreamValue"); }
    int GetValueStatus(const TValuePath&) override { return Refuse<int>("GetValueStatus"); }
    QString GetDefinitionText(const TValuePath&) override { return Refuse<QString>("GetDefinitionText"); }
    double GetFloatAt(int, const QString&, int, const QString&, const QString&, const QString&, int,
                      const QString&) override { return Refuse<double>("GetFloatAt"); }
    QString GetDisplayText(const TValuePath&) override { return Refuse<QString>("GetDisplayText"); }
    QString GetDisplayTextAtShort(int, const QString&, int, const QString&, int, const QString&) override
    {
        return Refuse<QString>("GetDisplayTextAtShort");
    }
    QString GetDisplayTextAt(int, const QString&, int, const QString&, const QString&, const QString&, int,
                             const QString&) override { return Refuse<QString>("GetDisplayTextAt"); }
    bool GetBool(const TValuePath&) override { return Refuse<bool>("GetBool"); }
    QString FormatValueShort(const TValuePath&, int, int, int, int) override { return Refuse<QString>("FormatValueShort"); }
    QString FormatValue(const TValuePath&, int, bool, int, int, int, int) override { return Refuse<QString>("FormatValue"); }
    QString GetPathText(const TValuePath&) override { return Refuse<QString>("GetPathText"); }
    QString GetName(const TValuePath&) override { return Refuse<QString>("GetName"); }
    QString GetTextAt(int, const QString&, int, const QString&, const QString&, const QString&, int,
                      const QString&, const QString&) override { return Refuse<QString>("GetTextAt"); }
    bool SetUndefined(const TValuePath&) override { return Refuse<bool>("SetUndefined"); }
    bool SetFloat(const TValuePath&, double) override { return Refuse<bool>("SetFloat"); }
    bool SetString(const TValuePath&, const QString&) override { return Refuse<bool>("SetString"); }
    bool SetBoolean(const TValuePath&, bool) override { return Refuse<bool>("SetBoolean"); }
    bool SetInteger(const TValuePath&, int32_t) override { return Refuse<bool>("SetInteger"); }
    bool SetText(const TValuePath&, const QString&) override { return Refuse<bool>("SetText"); }
    bool EngineCall27(int, int) override { return Refuse<bool>("EngineCall27"); }
    int EngineCall28(int) override { return Refuse<int>("EngineCall28"); }
    bool SetAttribute(const TValuePath&, int) override { return Refuse<bool>("SetAttribute"); }
    bool EngineCall30(int) override { return Refuse<bool>("EngineCall30"); }
    bool EngineCall31(int) override { return Refuse<bool>("EngineCall31"); }
    bool EngineCall32(int) override { return Refuse<bool>("EngineCall32"); }
    int EngineCall33(int) override { return Refuse<int>("EngineCall33"); }
    bool LocatePath(int, const QString&, int, const QString&, int, const QString&, const QString&,
                    TValuePath&) override { return Refuse<bool>("LocatePath"); }
    bool IsEmptyValue(const TValuePath&) override { return Refuse<bool>("IsEmptyValue"); }
    bool IsUnset(const TValuePath&) override { return Refuse<bool>("IsUnset"); }
    bool IsNothing(const TValuePath&) override { return Refuse<bool>("IsNothing"); }
    bool SetValueArray(const TValuePath&, const QString&) override { return Refuse<bool>("SetValueArray"); }
    bool EngineCall39(const TValuePath&) override { return Refuse<bool>("EngineCall39"); }
    bool EngineQuery306(const TValuePath&) override { return Refuse<bool>("EngineQuery306"); }
    bool EngineQuery309(const TValuePath&) override { return Refuse<bool>("EngineQuery309"); }
    bool EngineQuery308(const TValuePath&) override { return Refuse<bool>("EngineQuery308"); }
    bool EngineQuery307(const TValuePath&) override { return Refuse<bool>("EngineQuery307"); }
    bool HasPreviousPage(const TValuePath&) override { return Refuse<bool>("HasPreviousPage"); }
    bool HasNextPage(const TValuePath&) override { return Refuse<bool>("HasNextPage"); }
    void ViewCommand(bool&, bool&) override { Refuse<bool>("ViewCommand"); }
    void Hook47() override {}

private:
    template <typename T>
    static T Refuse(const char* operation)
    {
        throw ENotImplemented(QStringLiteral("DataApiDouble.%1: not implemented.").arg(QLatin1String(operation)));
    }
};

} // namespace vntest
