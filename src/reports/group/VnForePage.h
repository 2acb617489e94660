#pragma once

#include "reports/ForestReport.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class IGroupRoot;
class TJuridicalPerson;
class TVnForePage;

// A window that asks for a band page of a form answers the layout's code hooks the page does not
// know itself, printing into the page.
class IForePageOwner
{
public:
    virtual ~IForePageOwner() = default;
    virtual void RunForePageHook(TVnForePage& page, const QString& name) = 0;
};

// The band page through which the data-entry forms of the current group document print: the
// layout's "DC" fields read the form instance printed, the group macros are answered, and the
// company and group headings print through the code hooks "COMPANYHEADER" and "GROUPHEADER".
class TVnForePage : public TForestReport
{
public:
    // flags: 1 detail, 2 quick, 4 the working copy of the layout.
    TVnForePage(const QString& reportId, const QString& formId, QWidget* ownerWindow, int flags, int instance);

    int Instance() const { return m_instance; }
    const QString& FormId() const { return m_formId; }
    QWidget* OwnerWindow() const { return m_ownerWindow; }

    void GetMacroValue(const QString& macro, QString& value) override;
    void RunCodeHook(const QString& name) override;

private:
    void AnswerOwnMacro(const QString& macro, QString& value);

    int m_instance;
    QPointer<QWidget> m_ownerWindow;
    QString m_formId;
};

// The company heading of a group form page: captions, the company's name and id, the group's
// year, today's date and time and the page number; nothing without a company.
void PrintCompanyHeading(TZolReport& report, TJuridicalPerson* company);
// The company whose forms hold the form instance, else the group's parent company.
TJuridicalPerson* CompanyOfFormOrParent(const QString& formId, int instance);

// Creates a band page copies times and previews (each shown at once) or prints each; nothing for
// copies of 0 or less.
void RunVnForePage(const QString& reportId, const QString& formId, std::uint16_t instance, QWidget* ownerWindow,
                   bool preview, int copies, int flags);

// Answers of GetFormDescription: a band layout exists for the form page, or the page prints as a
// draft.
constexpr int kFormDescriptionBand = 16;
constexpr int kFormDescriptionDraft = 4;

// The band layout of a form page in the program's layout store: the detail layout of that page,
// else of page 0. Answers kFormDescriptionBand with the layout's entry name as text, else
// kFormDescriptionDraft; modeFlag becomes 1 (detail) either way.
int GetFormDescription(const QString& formId, int page, QString& text, int& modeFlag);

// The text of the owner form's control named by the macro without its first character: edits,
// labels, combo boxes and memos give their text, check boxes and radio buttons "X" when ticked.
// A missing form or macro is reported and answers false; no such control answers false with an
// empty text.
bool GetFormControlValue(QWidget* form, const QString& macro, QString& text);
