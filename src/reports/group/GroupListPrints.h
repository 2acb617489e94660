#pragma once

#include "reports/group/VnPrnPageBase.h"

#include <QStringList>

class TCompanyList;
class TCurrencyTranslationForm;
class TRMRow;
class TVnRowManager;

// The currency table: per currency its name, abbreviation, units and the three rates as stored.
class TCurrencyPrint : public TZolReport
{
public:
    TCurrencyPrint(TDataProviderRef dataProvider, const TCurrencyTranslationForm& table);

    void PrintPageHeader(int page) override;
    void PrintBody() override;

    // Six texts per currency: name, abbreviation, units, BK, GK, EK.
    const QStringList& Lines() const { return m_lines; }
    void SetGroupRoot(IGroupRoot* root) { m_root = root; }

private:
    void PrintColumns(const QStringList& texts, const QString& font);

    QStringList m_lines;
    IGroupRoot* m_root = nullptr;
};

// The company list: the parent first, then the owned companies, with their client number, name,
// relation, share and file.
class TCompanyListPrint : public TVnPrnPageBase
{
public:
    TCompanyListPrint(TDataProviderRef dataProvider, TCompanyList& list, const QString& title);

    void PrintPageHeader(int page) override;
    void PrintBody() override;

private:
    void PrintColumns(const QStringList& texts, const QString& font);

    TCompanyList& m_list;
    QString m_title;
};

// A statement layout on paper: every row with its amount, the company rows under the account
// rows, headed by the group heading and the amount unit.
class TPrintAvsInd : public TVnPrnPageBase
{
public:
    TPrintAvsInd(TDataProviderRef dataProvider, TVnRowManager& layout, const QString& title);

    void PrintPageHeader(int page) override;
    void PrintBody() override;
    void PrintPageFooter(int page) override;

    // What one row prints of itself; rows other than company rows and the statement rows print
    // nothing.
    void PrintRow(TRMRow& row);

private:
    void PrintCompanyRow(TRMRow& row);
    void PrintHeading(TRMRow& row, bool income);
    void PrintTextRow(TRMRow& row);
    void PrintSumRow(TRMRow& row, int levelOffset);
    void PrintAmount(double amount, double x);
    bool IsBalance() const;

    TVnRowManager& m_layout;
};

// Prints (mode 1) or previews (any other mode) copies of each page; they install themselves as the
// group model's printers.
void PrintCurrencyPages(const TCurrencyTranslationForm& table, int copies, bool preview);
void PrintCompanyListPages(TCompanyList& list, int mode, int copies);
void PrintLayoutPageCopies(TVnRowManager& layout, int mode, int count);
