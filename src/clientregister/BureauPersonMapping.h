#pragma once

#include "clientregister/BureauFacades.h"
#include "clientregister/Clients.h"

// How a client travels to and from the bureau server's person, address, phone-number and
// client-official records.

// A new client of the person's type with the person's values; its id is `id`. In file-import
// mode the administrator is looked up in the front object's administrator list.
std::unique_ptr<TtiCustomClient> ReadBureauPerson(const TBureauObject& person, const QString& id);
// Writes the client's values into the person; `everything` also writes the values only a new
// person gets (id, non-customer flag).
void WriteBureauPerson(const TtiCustomClient& client, TBureauObject& person, bool everything);
// The client's addresses and phone numbers from the server.
void ReadBureauAddressesAndPhones(TtiCustomClient& client, const QString& id);

bool WriteBureauAddresses(const QString& personId, TtiAddresses& addresses);
bool WriteBureauPhoneNumbers(const QString& personId, TTiPhonenumbers& numbers);
// The client's roles for the period replace those the server holds.
bool WriteBureauCompanyRoles(const QString& personId, TtiJuridicalPerson& client, const QString& periodId);
// The roles the server holds for the person in the period.
void ReadBureauCompanyRoles(const QString& personId, const QString& periodId, TTiCompanyRoles& roles);
TBureauObject BureauOfficialOfRole(const TTiCompanyRole& role);
