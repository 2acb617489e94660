/*
 * Hands the base library and the connection class the functions they call back into, so they need
 * no direct knowledge of the number rules or the back ends. Everything here is set-up: the lambdas
 * run when somebody asks for a number check or a connection.
 */
#include "clientregister/ClientRegisterLibrary.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageService.h"
#include "platform/Lcid.h"
#include "clientregister/QvRegManager.h"
#include "clientregister/QvRegXml.h"
#include "clientregister/SsnRules.h"
#include "clientregister/TkTrulvekLink.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/VorakLocalConnection.h"
#include "clientregister/VorakNetworkConnection.h"

void RegisterClientRegister()
{
    SetSsnNormalizer([](QString& number, int flags) {
        // The two bits are independent: the Swedish bit fixes the country for the number, while
        // without it NormalizeSsn is called with no country at all.
        const bool report = (flags & kCheckSsnReport) != 0;
        return (flags & kCheckSsnSwedish) ? NormalizeSsnOfCountry(number, vn::kLcidSwedish, report)
                                          : NormalizeSsn(number, report);
    });
    SetSsnConverter([](const QString& number, int kind) { return ConvertSsn(number, kind); });
    // SsnRules() is asked again inside each lambda rather than read once here, so no count, mask
    // or character set is frozen at registration.
    SetSsnRulesInfo({[] { return SsnRules().GetKindCount(); }, [](int kind) { return SsnRules().GetFormatMask(kind); },
                     [] { return SsnRules().AllowedCharacters; }});
    SetSsnRulesLocaleSetter([](int lcid) { SsnRules().SetLocale(lcid); });
    RegisterQvRegXmlClasses();
    TVnQvRegManager::CreateInstance();
    TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau,
                                        [] { return std::make_unique<TTiVorakBureauConnection>(); });
    TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Local,
                                        [] { return std::make_unique<TTiVorakLocalConnection>(); });
    TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Network,
                                        [] { return std::make_unique<TTiVorakNetworkConnection>(); });
    TTiVorakNetworkConnection::SetServerFactory(OpenTkTrulvekServer);
}
