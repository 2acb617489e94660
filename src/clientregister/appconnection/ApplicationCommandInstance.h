#pragma once

#include <QString>

// One request of the client-register program ("Goto" a client's file for a period), copied from
// the connection's parameters; owned by whoever holds it, in the end by the command queue.
class TApplicationCommandInstance
{
public:
    // Every field.
    TApplicationCommandInstance(const QString& applicationId, bool isHandled, int stageId, int serviceId,
                                const QString& adminPassword, const QString& adminSignature, int operationTypeId,
                                const QString& newFileFolderPath, const QString& filePath,
                                const QString& operationPeriod, const QString& fiscalYear, const QString& clientGuid,
                                const QString& directive, const QString& command, const QString& adminLoginId,
                                int processStatus, int processId, const QString& applicationVersion);
    // A request built by the program itself: the other texts empty, numbers 0, status 1, process -1.
    static TApplicationCommandInstance Local(const QString& applicationId, const QString& directive,
                                             const QString& command, const QString& applicationVersion);

    QString ApplicationId;
    QString ApplicationVersion;
    int ProcessId = -1;
    int ProcessStatus = 1;
    QString AdminLoginId;
    QString Command;
    QString Directive;
    QString ClientGuid;
    // Period texts of the client register: two 10-character dates, start first, end last.
    QString FiscalYear;
    QString OperationPeriod;
    QString FilePath;
    // Empty, or with a trailing backslash.
    QString NewFileFolderPath;
    int OperationTypeId = 0;
    // Handed to the client-register connection only; the text form shows "***" in their place.
    QString AdminSignature;
    QString AdminPassword;
    int ServiceId = 0;
    int StageId = 0;
    int NoOfExecutionTries = 0;
    bool IsHandled = false;

    // 0 without FiscalYear, else the calendar year of its end date plus 1.
    int FiscalYearNumber() const { return m_fiscalYearNumber; }

    // One line per field for log lines, each "\r\n   " + label in 20 characters + value.
    QString ToString() const;

    // The secret texts as logs show them: "***" when set, empty when not.
    static QString Masked(const QString& secret) { return secret.isEmpty() ? QString() : QStringLiteral("***"); }
    static QString WithTrailingBackslash(const QString& folder);

private:
    int m_fiscalYearNumber = 0;
};
