/*
 * Prints the data-entry forms of the group document through band layouts and supplies what those
 * layouts ask for while they run. RunVnForePage creates one page per copy; its constructor points
 * the shared layout store at the program folder and builds the data provider for the form
 * instance. During printing, macros go to GetMacroValue and code hooks to RunCodeHook, which
 * answer from the group document, then from the owner window. The current document is fetched
 * again for each answer, so every step has to cope with there being none.
 */
#include "reports/group/VnForePage.h"

#include "System/Base/DateTimeValue.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "dc/DcDataProviderItem.h"
#include "dc/DcZolAddress.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"
#include "reports/ForestManager.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"
#include "System/Data/ZolAddressDefault.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

constexpr int kMsgApplication = 172;
constexpr int kMsgHeadingYear = 364;
constexpr int kMsgHeadingDate = 365;
constexpr int kMsgHeadingPage = 366;
constexpr int kMsgHeadingCompany = 367;
// Columns of the heading. The first column starts at 1 and the name is held to a width of 68, so
// it ends at 69, just short of the year at 70.
constexpr double kHeadingYearX = 70;
constexpr double kHeadingDateX = 125;
constexpr double kHeadingPageX = 170;
constexpr double kHeadingNameWidth = 68;

const QString kForeMissingControlText = QStringLiteral("Saknar Komponentnamn eller Formulär");

// The layout store is shared by its users, so the page constructor and GetFormDescription both
// call this before they look up a layout.
void ForePointStoreAtProgram()
{
    // With the separator, so the working copy lies in the program folder too.
    QString folder = vn::ProgramDir();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    GetForestManager().SetSource(folder, GetZOLGlobal().ApplicationCode());
}

// The forms-engine values of the current group document, the instance printed filling in the
// "DC" addresses that leave it out.
TDataProviderRef ForeProviderFor(int instance)
{
    auto provider = std::make_shared<TDataProvider>();
    IGroupRoot* root = GetVnRoot(false);
    // Without a document, or with a negative root id, no item provider is registered; the address
    // default below is set all the same.
    if (root && root->RootId() >= 0)
        provider->RegisterItemProvider(QString(), std::make_shared<TDcDataProviderItem>(QString::number(root->RootId())));
    auto defaults = std::make_shared<TZolAddressDefault>();
    defaults->SetDefault(QString(), kDcAddressKind, QString::number(std::uint16_t(instance)), QStringLiteral("instance"));
    provider->SetAddressDefault(defaults);
    return provider;
}

// The company whose forms hold the instance, the parent first; none when no company does.
TJuridicalPerson* ForeCompanyOfForm(IGroupRoot* root, const QString& formId, int instance)
{
    // Without a parent company the owned companies are not searched either.
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!parent)
        return nullptr;
    if (parent->Forms().HasInstance(formId, instance))
        return parent;
    // The first owned company with the instance wins, so the order of OwnedCompanies decides if
    // several hold it.
    for (TJuridicalPerson* company : root->OwnedCompanies())
        if (company && company->Forms().HasInstance(formId, instance))
            return company;
    return nullptr;
}

QString ForeToday()
{
    return vn::CurrentDate().toString(vn::FormatSettings::Current().ShortDateFormat);
}

} // namespace

// The comma expression sets the store's source before the base class is constructed with the
// report id. The provider is built from the parameter instance, because m_instance is not
// initialised until the base is done. The owner window is held by a QPointer, which turns null if
// the window is destroyed before the page.
TVnForePage::TVnForePage(const QString& reportId, const QString& formId, QWidget* ownerWindow, int flags,
                         int instance)
    : TForestReport((ForePointStoreAtProgram(), ForeProviderFor(instance)), flags, reportId),
      m_instance(instance),
      m_ownerWindow(ownerWindow),
      m_formId(formId)
{
    SetReportDate(vn::CurrentDateTime());
}

// Sources are tried in a fixed order: the application text, the group macros, a control of the
// owner window, then the base class. Only "%app" ignores case. A control that is found but empty
// still counts as an answer, so the base class is not asked. Without an owner window
// GetFormControlValue shows its message before the base class gets its turn.
void TVnForePage::GetMacroValue(const QString& macro, QString& value)
{
    value.clear();
    if (macro.toLower() == u"%app")
        value = GroupMessageText(kMsgApplication);
    else if (macro == u"%MotherCompany" || macro == u"%MotherJPID" || macro == u"%MotherFinancialYear"
             || macro == u"%PrintDate")
        AnswerOwnMacro(macro, value);
    else if (!GetFormControlValue(m_ownerWindow, macro, value))
        TForestReport::GetMacroValue(macro, value);
    // The period is reformatted whichever source supplied it; an empty one stays empty.
    if (macro == u"%FinancialYearEdit" && !value.isEmpty())
        value = FormatPeriodText(value);
}

// Expects one of the four names GetMacroValue lists, since the last branch gives the date for
// whatever is left. A new macro therefore has to be added in both places. Without a parent company
// the value stays empty, the print date included.
void TVnForePage::AnswerOwnMacro(const QString& macro, QString& value)
{
    IGroupRoot* root = GetVnRoot(false);
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!parent)
        return;
    if (macro == u"%MotherCompany")
        value = parent->Name();
    else if (macro == u"%MotherJPID")
        value = parent->CompanyId();
    else if (macro == u"%MotherFinancialYear")
        value = FormatPeriodText(parent->Period);
    else
        value = ForeToday();
}

// The two heading hooks are handled here and never reach the owner window. Other names go to the
// window if it implements IForePageOwner, cut to 255 characters; if it does not, or is gone, the
// hook prints nothing.
void TVnForePage::RunCodeHook(const QString& name)
{
    IGroupRoot* root = GetVnRoot(false);
    if (name == u"COMPANYHEADER") {
        PrintCompanyHeading(*this, CompanyOfFormOrParent(m_formId, m_instance));
    } else if (name == u"GROUPHEADER") {
        PrintCompanyHeading(*this, root ? root->ParentCompany() : nullptr);
    } else if (auto* owner = dynamic_cast<IForePageOwner*>(m_ownerWindow.data())) {
        owner->RunForePageHook(*this, name.left(255));
    }
}

// Prints three rows: captions, then name, year, date and page, then company id and time. The
// company may be a subsidiary, but the year is always that of the group document. The caller needs
// no null check, and each row is ended here, the last one included.
void PrintCompanyHeading(TZolReport& report, TJuridicalPerson* company)
{
    if (!company)
        return;
    const QString bold = QStringLiteral("BM");
    report.PrintText(GroupMessageText(kMsgHeadingCompany), bold, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 1);
    report.PrintText(GroupMessageText(kMsgHeadingYear), bold, false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
                     kHeadingYearX);
    report.PrintText(GroupMessageText(kMsgHeadingDate), bold, false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
                     kHeadingDateX);
    report.PrintText(GroupMessageText(kMsgHeadingPage), bold, false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
                     kHeadingPageX);
    report.NewRow(rs1, 0);

    const QString plain = QStringLiteral("NM");
    IGroupRoot* root = GetVnRoot(false);
    // The two year limits are joined as "start-end", the form in which the period is handed to
    // FormatPeriodText.
    const QString year = root ? FormatPeriodText(root->GroupYearStart() + u'-' + root->GroupYearEnd()) : QString();
    report.PrintText(company->Name(), plain, false, nullptr, kHeadingNameWidth, tabLeft, 1);
    report.PrintText(year, plain, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, kHeadingYearX);
    report.PrintText(ForeToday(), plain, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, kHeadingDateX);
    report.PrintPageNo(QStringLiteral("%P (%T)"), plain, nullptr, tabLeft, kHeadingPageX);
    report.NewRow(rs1, 0);

    report.PrintText(company->CompanyId(), plain, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 1);
    report.PrintText(vn::CurrentDateTime().time().toString(vn::FormatSettings::Current().LongTimeFormat), plain,
                     false, nullptr, TPrnTextObj::kTextWidth, tabLeft, kHeadingDateX);
    report.NewRow(rs1, 0);
}

TJuridicalPerson* CompanyOfFormOrParent(const QString& formId, int instance)
{
    IGroupRoot* root = GetVnRoot(false);
    // For a form instance that no company holds, the heading falls back to the parent; the result
    // is null when there is no document or no parent.
    TJuridicalPerson* company = ForeCompanyOfForm(root, formId, instance);
    return company ? company : (root ? root->ParentCompany() : nullptr);
}

void RunVnForePage(const QString& reportId, const QString& formId, std::uint16_t instance, QWidget* ownerWindow,
                   bool preview, int copies, int flags)
{
    for (int copy = 0; copy < copies; ++copy) {
        // Each copy gets a report object of its own, so no state carries over from one copy to the
        // next.
        auto page = MakeReport<TVnForePage>(reportId, formId, ownerWindow, flags, int(instance));
        if (preview)
            GetReportGeneratorManager().Preview(page, 1);
        else
            GetReportGeneratorManager().Print(page);
    }
}

int GetFormDescription(const QString& formId, int page, QString& text, int& modeFlag)
{
    modeFlag = kForeFlagDetail;
    ForePointStoreAtProgram();
    TForestManager2& store = GetForestManager();
    QString fileName;
    QString description;
    // The lookup uses at most the first 18 characters of the form id.
    const QString id = formId.left(18);
    // For page 3 the layout of page 3 is tried first, and page 0 only if that fails. When neither
    // exists, text is left as the caller passed it.
    if (store.FindReport(id, page, fileName, false, description, kForeFlagDetail, false, QString())
        || store.FindReport(id, 0, fileName, false, description, kForeFlagDetail, false, QString())) {
        text = fileName;
        return kFormDescriptionBand;
    }
    return kFormDescriptionDraft;
}

bool GetFormControlValue(QWidget* form, const QString& macro, QString& text)
{
    text.clear();
    if (!form || macro.isEmpty()) {
        ShowMsg(TZOLMessageKind::Information, 0, kForeMissingControlText);
        return false;
    }
    // The first character is dropped, so "%FinancialYearEdit" looks for a control named
    // "FinancialYearEdit".
    const QString name = macro.mid(1);
    // The search covers nested children too. Several widgets may share the name; those of an
    // unsupported kind are passed over and the first supported one answers.
    for (QWidget* control : form->findChildren<QWidget*>(name)) {
        // The check on the two classes keeps push buttons out, which are also QAbstractButtons. An
        // unticked box answers true with an empty text, which sets it apart from a control that
        // does not exist.
        if (auto* button = qobject_cast<QAbstractButton*>(control);
            button && (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control))) {
            text = button->isChecked() ? QStringLiteral("X") : QString();
            return true;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            text = edit->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            text = combo->currentText();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            text = memo->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(control))
            text = rich->toPlainText();
        else
            continue;
        return true;
    }
    return false;
}
