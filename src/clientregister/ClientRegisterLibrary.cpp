#include "clientregister/ClientRegisterLibrary.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageService.h"
#include "clientregister/QvRegManager.h"
#include "clientregister/QvRegXml.h"
#include "clientregister/SsnRules.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"

void RegisterClientRegister()
{
    SetSsnNormalizer([](QString& number, int flags) { return NormalizeSsn(number, flags != 0); });
    SetSsnConverter([](const QString& number, int kind) { return ConvertSsn(number, kind); });
    SetSsnRulesInfo({[] { return SsnRules().GetKindCount(); }, [](int kind) { return SsnRules().GetFormatMask(kind); },
                     [] { return SsnRules().AllowedCharacters; }});
    SetSsnRulesLocaleSetter([](int lcid) { SsnRules().SetLocale(lcid); });
    RegisterQvRegXmlClasses();
    TVnQvRegManager::CreateInstance();
    TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau,
                                        [] { return std::make_unique<TTiVorakBureauConnection>(); });
}
