/*
 * Loads, saves and describes the printout choices of one statement. The constructor first sets
 * what must hold without stored settings and then reads each key, while Save writes the flags
 * under the same key names, so a key renamed in one place must be renamed in the other.
 * GetPrintDescription joins numbered messages into either an adjustment-list text or a table text,
 * as ElimColumns decides.
 */
#include "tables/TablePrintOptions.h"

#include "System/Base/ZolSettings.h"
#include "group/GroupMessages.h"
#include "tables/GridManager.h"

namespace {
constexpr int kMsgAllCompanies = 388;
constexpr int kMsgAllCompaniesShort = 383;
constexpr int kMsgAdjustmentList = 391;
constexpr int kMsgWithComments = 397;
constexpr int kMsgWithoutComments = 401;
constexpr int kMsgTable = 390;

const QString kSectionPrefix = QStringLiteral("PrintSettingsTable");
} // namespace

// Table kind 1 gives the section "PrintSettingsTableI"; every other kind gives
// "PrintSettingsTableB".
TTablePrintOptions::TTablePrintOptions(int tableKind, TGridManager* gridManager)
    : SectionLetter(tableKind == 1 ? u'I' : u'B')
{
    // The used group columns are walked until the manager returns none, and a kind shared by two
    // of them is entered twice.
    for (int n = 0; gridManager && gridManager->GetUsedGroupColumn(n); ++n)
        Kinds.push_back(gridManager->GetUsedGroupColumn(n)->Kind());
    CompanyId = GroupMessageText(kMsgAllCompanies);
    // Without the settings (a document made before the program set them up) the defaults hold.
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    const QString section = SectionName();
    // The fallbacks passed below equal the member defaults, so an absent key gives the same choice
    // as absent settings.
    const auto flag = [&](const char* key, bool fallback) {
        return settings.ReadBool(section, QLatin1String(key), false, fallback);
    };
    EmptyRows = flag("EmptyRows", false);
    ElimColumns = flag("ElimColumns", false);
    CompanyColumns = flag("CompanyColumns", true);
    CompanySumColumn = flag("CompanySumColumn", true);
    EliminateColumns = flag("EliminateColumns", true);
    TotSumColumns = flag("TotSumColumns", true);
    Comments = flag("Comments", false);
    OptColWidth = flag("OptColWidth", false);
    // The fallback is a separate copy because CompanyId is itself the variable being read into.
    const QString allCompanies = CompanyId;
    settings.ReadString(section, QStringLiteral("CompanyId"), CompanyId, false, allCompanies);
    FieldNotes = flag("FieldNotes", true);
}

QString TTablePrintOptions::SectionName() const
{
    return kSectionPrefix + SectionLetter;
}

void TTablePrintOptions::Save() const
{
    TZOLSettings& settings = TZOLSettings::GetInstance();
    const QString section = SectionName();
    const auto write = [&](const char* key, bool value) { settings.WriteBool(section, QLatin1String(key), false, value); };
    write("EmptyRows", EmptyRows);
    write("ElimColumns", ElimColumns);
    write("CompanyColumns", CompanyColumns);
    write("CompanySumColumn", CompanySumColumn);
    write("EliminateColumns", EliminateColumns);
    write("TotSumColumns", TotSumColumns);
    write("Comments", Comments);
    write("OptColWidth", OptColWidth);
    write("FieldNotes", FieldNotes);
}

QString GetPrintDescription(const TTablePrintOptions& options)
{
    // The adjustment list names only the comments choice and the company. The choice of all
    // companies is recognised by its message text, the same text the constructor sets, and is
    // replaced by the shorter message.
    if (options.ElimColumns) {
        const QString company =
            options.CompanyId == GroupMessageText(kMsgAllCompanies) ? GroupMessageText(kMsgAllCompaniesShort) : options.CompanyId;
        return GroupMessageText(kMsgAdjustmentList) + u' ' +
               GroupMessageText(options.Comments ? kMsgWithComments : kMsgWithoutComments) + u' ' + company + u'.';
    }
    QString text = GroupMessageText(kMsgTable);
    // The order here is the order of the words in the text. With the default options the messages
    // are 390, 393, 394, 395 and 396. Comments, column width and field notes leave no trace in
    // this form.
    const std::pair<bool, int> parts[] = {{options.EmptyRows, 392},
                                          {options.CompanyColumns, 393},
                                          {options.EliminateColumns, 394},
                                          {options.CompanySumColumn, 395},
                                          {options.TotSumColumns, 396}};
    for (const auto& [set, message] : parts) {
        if (set)
            text += u' ' + GroupMessageText(message);
    }
    return text;
}
