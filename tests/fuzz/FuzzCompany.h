#pragma once

// Shared by the import targets: the company an import filled is saved in the group's record form
// and read back. Every field must come back as the record form holds it (8-bit texts: a character
// the code page lacks is stored as "?"), and the record read back must save to the same bytes.

#include "FuzzSupport.h"

#include "System/Base/DateRules.h"
#include "group/AccountClass.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QStringList>

namespace vn::fuzz {

// The date rules of the Norwegian format settings, which the financial year of a company is read
// with (once per process).
inline void LoadDateRules()
{
    static const bool loaded = [] {
        GetDateRules().Load(1044, QStringLiteral(VN_FUZZ_DATA_DIR));
        return true;
    }();
    (void)loaded;
}

// The text as the record form stores it.
inline QString AsStored(const QString& text)
{
    return vn::FromText8(vn::ToText8(text));
}

// Every text and number of the company the record holds, one per line, as stored when `stored`.
inline QString DescribeCompany(const TJuridicalPerson& c, bool stored)
{
    const auto t = [stored](const QString& text) { return stored ? AsStored(text) : text; };
    QStringList lines{t(c.ClientNumber), t(c.Relation), t(c.CompanyId()), t(c.Name()), t(c.ShortName()),
                      t(c.Share), t(c.Address), t(c.ZipCode), t(c.City), t(c.Period), t(c.Telephone),
                      t(c.MobilePhone), t(c.EMail), t(c.ReferencePerson), t(c.SourceFile), t(c.ImportTime),
                      t(c.ImportDate), QStringLiteral("chart %1").arg(int(c.ChartOfAccounts))};
    for (const QString& memo : c.MemoLines())
        lines << QStringLiteral("memo ") + t(memo);
    const TSortedAccountList& accounts = c.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TAccountClass* a = accounts.Items(i);
        lines << QStringLiteral("account %1 %2 %3 %4 %5")
                     .arg(a->Number)
                     .arg(int(a->AccountClass))
                     .arg(a->Balance, 0, 'g', 17)
                     .arg(t(a->Id), t(a->Name.left(255)));
    }
    // Escaped, so that a control character shows in a finding.
    QString text;
    for (const QChar ch : lines.join(u'\n'))
        text += ch.unicode() < 32 && ch != u'\n' ? QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'))
                                                 : QString(ch);
    return text;
}

inline QByteArray SavedCompany(const TJuridicalPerson& company)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    company.SaveToStream(out);
    return out.data();
}

// Saves the company, reads it into a fresh one and checks that nothing was lost.
inline void CheckCompanyKept(const char* target, const TJuridicalPerson& company)
{
    QByteArray saved;
    try {
        saved = SavedCompany(company);
    } catch (const EGroupWriteError&) {
        // Refused to save: nothing is lost.
        return;
    }
    TJuridicalPerson back;
    QBuffer in(&saved);
    in.open(QIODevice::ReadOnly);
    try {
        back.LoadFromStream(in, QStringLiteral("2015.1"));
    } catch (const EGroupReadError& e) {
        Finding(target, QStringLiteral("the saved company does not read: ") + e.Message());
    }
    CheckSame(target, QStringLiteral("the saved company reads otherwise"), DescribeCompany(company, true),
              DescribeCompany(back, false));
    CheckSame(target, QStringLiteral("the company read back saves otherwise"), saved, SavedCompany(back));
}

} // namespace vn::fuzz
