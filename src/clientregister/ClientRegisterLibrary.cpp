#include "clientregister/ClientRegisterLibrary.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageService.h"
#include "clientregister/SsnRules.h"

void RegisterClientRegister()
{
    SetSsnNormalizer([](QString& number, int flags) { return NormalizeSsn(number, flags != 0); });
    SetSsnRulesLocaleSetter([](int lcid) { SsnRules().SetLocale(lcid); });
}
