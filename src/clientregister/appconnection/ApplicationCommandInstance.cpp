/*
 * Builds and prints one request for the command queue. The full constructor copies its arguments,
 * normalises the new-file folder and works out the fiscal year number; Local goes through the same
 * constructor with neutral values, so both kinds of request keep the same rules. ToString turns
 * the fields into a block of log text with the two administrator secrets masked.
 */
#include "clientregister/appconnection/ApplicationCommandInstance.h"

#include "clientregister/appconnection/AppConnectionUtils.h"

#include <QDate>

namespace {

constexpr int kCommandDateLength = 10;
constexpr int kCommandLabelWidth = 20;

int CommandFiscalYearNumber(const QString& fiscalYear)
{
    if (fiscalYear.isEmpty())
        return 0;
    // The last ten characters are the end date: "2023-01-01 2023-12-31" gives 2023-12-31 and so
    // 2024. Text that does not end in a valid date gives 0, the same as an empty one.
    const QDate end = QDate::fromString(fiscalYear.right(kCommandDateLength), QStringLiteral("yyyy-MM-dd"));
    return end.isValid() ? end.year() + 1 : 0;
}

} // namespace

// The parameters come in nearly the reverse order of the fields, and many neighbours share a type,
// so a swapped pair still compiles. The year number is worked out here once; assigning FiscalYear
// later does not update it.
TApplicationCommandInstance::TApplicationCommandInstance(
    const QString& applicationId, bool isHandled, int stageId, int serviceId, const QString& adminPassword,
    const QString& adminSignature, int operationTypeId, const QString& newFileFolderPath, const QString& filePath,
    const QString& operationPeriod, const QString& fiscalYear, const QString& clientGuid, const QString& directive,
    const QString& command, const QString& adminLoginId, int processStatus, int processId,
    const QString& applicationVersion)
    : ApplicationId(applicationId), ApplicationVersion(applicationVersion), ProcessId(processId),
      ProcessStatus(processStatus), AdminLoginId(adminLoginId), Command(command), Directive(directive),
      ClientGuid(clientGuid), FiscalYear(fiscalYear), OperationPeriod(operationPeriod), FilePath(filePath),
      NewFileFolderPath(WithTrailingBackslash(newFileFolderPath)), OperationTypeId(operationTypeId),
      AdminSignature(adminSignature), AdminPassword(adminPassword), ServiceId(serviceId), StageId(stageId),
      IsHandled(isHandled), m_fiscalYearNumber(CommandFiscalYearNumber(fiscalYear))
{
}

TApplicationCommandInstance TApplicationCommandInstance::Local(const QString& applicationId, const QString& directive,
                                                               const QString& command,
                                                               const QString& applicationVersion)
{
    return TApplicationCommandInstance(applicationId, false, 0, 0, {}, {}, 0, {}, {}, {}, {}, {}, directive, command,
                                       {}, 1, -1, applicationVersion);
}

QString TApplicationCommandInstance::WithTrailingBackslash(const QString& folder)
{
    // An empty folder stays empty, since adding the backslash would turn "not given" into a root
    // path.
    return folder.isEmpty() || folder.endsWith(u'\\') ? folder : folder + u'\\';
}

QString TApplicationCommandInstance::ToString() const
{
    // A new field must be added here by hand to appear in the logs, and a secret one must go
    // through Masked.
    const std::pair<const char*, QString> fields[] = {
        {"ApplicationId:", ApplicationId},
        {"ApplicationVersion:", ApplicationVersion},
        {"ProcessId:", QString::number(ProcessId)},
        {"ProcessStatus:", QString::number(ProcessStatus)},
        {"AdminLoginId:", AdminLoginId},
        {"Command:", Command},
        {"Directive:", Directive},
        {"ClientGuid:", ClientGuid},
        {"FiscalYear:", FiscalYear},
        {"OperationPeriod:", OperationPeriod},
        {"FilePath:", FilePath},
        {"NewFileFolderPath:", NewFileFolderPath},
        {"OperationTypeId:", QString::number(OperationTypeId)},
        {"AdminSignature:", Masked(AdminSignature)},
        {"AdminPassword:", Masked(AdminPassword)},
        {"ServiceId:", QString::number(ServiceId)},
        {"StageId:", QString::number(StageId)},
        {"NoOfExecutionTries:", QString::number(NoOfExecutionTries)},
        {"IsHandled:", TAppConnectionUtils::BoolText(IsHandled)},
    };
    QString text;
    // Values line up because the labels are shorter than the 20 characters they are padded to;
    // "Command:" gets 12 blanks. A longer label would not be cut but would push its value to the
    // right.
    for (const auto& [label, value] : fields)
        text += QStringLiteral("\r\n   ") + QString::fromLatin1(label).leftJustified(kCommandLabelWidth) + value;
    return text;
}
