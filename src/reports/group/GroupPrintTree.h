#pragma once

#include "reports/PrintTree.h"

#include <QStringList>
#include <functional>
#include <vector>

class TJuridicalPerson;
class TVnRoot;
class TVnTableDoc;

// The tree of a group document.
class TVnPrintTreeRoot : public TPrintTreeRoot
{
};

// A node that prints from a group document; every one prints through the report generator.
class TBasePrintTreeNode : public TPrintNode
{
public:
    TBasePrintTreeNode(const QString& caption, TVnRoot* root, int copies, bool isFolder);
    TVnRoot* Root = nullptr;
};

// A node that prints something per company; an empty choice means all companies.
class TBaseSelectCompaniesPrintTreeNode : public TBasePrintTreeNode
{
public:
    TBaseSelectCompaniesPrintTreeNode(const QString& caption, TVnRoot* root, int copies, bool isFolder);
    QStringList Companies;

    bool HasSettings() const override { return true; }
    bool EditSettings() override;
    void Print(bool preview) override;
    // The chosen names joined with ", ", or message 383 for all companies.
    void UpdateSettingsText();

protected:
    virtual void PrintCompany(TJuridicalPerson& company, bool preview) = 0;
};

// A group-table node: its settings are the table document's print options.
class TBaseTablePrintTreeNode : public TBasePrintTreeNode
{
public:
    TBaseTablePrintTreeNode(const QString& caption, TVnRoot* root, quint8 tableKind);
    bool HasSettings() const override { return true; }
    bool EditSettings() override;
    void Print(bool preview) override;

private:
    TVnTableDoc* TableDoc() const;
    quint8 m_tableKind;
};

class TCompanyListPrintTree : public TBasePrintTreeNode
{
public:
    TCompanyListPrintTree(const QString& caption, TVnRoot* root);
    void Print(bool preview) override;
};

class TCompanyBasicInfoPrintTree : public TBaseSelectCompaniesPrintTreeNode
{
public:
    TCompanyBasicInfoPrintTree(const QString& caption, TVnRoot* root);

protected:
    void PrintCompany(TJuridicalPerson& company, bool preview) override;
};

class TCompanyAccountPrintTree : public TBaseSelectCompaniesPrintTreeNode
{
public:
    TCompanyAccountPrintTree(const QString& caption, TVnRoot* root);

protected:
    void PrintCompany(TJuridicalPerson& company, bool preview) override;
};

// A statement layout: kind 0 income statement, 1 balance sheet.
class TLayoutPrintTree : public TBasePrintTreeNode
{
public:
    TLayoutPrintTree(const QString& caption, TVnRoot* root, quint8 kind);
    void Print(bool preview) override;

private:
    quint8 m_kind;
};

class TIncomePrintTree : public TLayoutPrintTree
{
public:
    TIncomePrintTree(const QString& caption, TVnRoot* root);
};

class TBalancePrintTree : public TLayoutPrintTree
{
public:
    TBalancePrintTree(const QString& caption, TVnRoot* root);
};

class TIncomeTablePrintTree : public TBaseTablePrintTreeNode
{
public:
    TIncomeTablePrintTree(const QString& caption, TVnRoot* root);
};

class TBalanceTablePrintTree : public TBaseTablePrintTreeNode
{
public:
    TBalanceTablePrintTree(const QString& caption, TVnRoot* root);
};

// A page of a data-entry form instance, printed through the form's band layout; a form without
// one prints nothing.
class TVifPrintTree : public TBasePrintTreeNode
{
public:
    TVifPrintTree(const QString& caption, TVnRoot* root, const QString& formId, int instance);
    void Print(bool preview) override;

    QString FormId;
    int Instance = 0;
};

// The company data (basic data and accounts) print through the import library, which lies above
// this one and installs its printer at start-up; without it they print nothing.
struct TGroupPrintTreePrinters
{
    std::function<void(TJuridicalPerson& company, int basicCopies, int accountCopies, bool preview)> CompanyData;
};
// Installs the printers and answers the previous ones.
TGroupPrintTreePrinters SetGroupPrintTreePrinters(TGroupPrintTreePrinters printers);

// The parent company followed by the companies it owns, in order; none without a parent.
std::vector<TJuridicalPerson*> CompaniesToPrint(TVnRoot* root);

// The tree of everything a group document can print, owned by the caller; without a document it
// has no nodes.
std::unique_ptr<TVnPrintTreeRoot> BuildGroupPrintTree(TVnRoot* root);
