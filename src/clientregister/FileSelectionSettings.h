#pragma once

#include "clientregister/Periods.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

// What the client-document selection dialog lists and offers, filled by its caller: the file-type
// patterns, the list provider, the filters and the optional commands. The dialog only reads it,
// except that "Change path..." writes Path. An event is installed when it is set.
class TFileSelectionSettings
{
public:
    using TGetFileList = std::function<std::unique_ptr<TZolFileInfoList>(
        const QString& extension, const QString& number, const QString& folder, int period, const QString& searchText,
        int filterKind, const QString& userId)>;

    // Raises EArgumentError "TFileSelectionSettings.Create: Extension cannot be set to empty." for
    // an empty list.
    TFileSelectionSettings(const QStringList& extensions, unsigned char mode);

    QStringList Extensions;
    QString OrganisationNumber;
    QString RegisterFolder;
    // Year x 100 + month; a month of 0 means all months, a year of 0 all years.
    int YearMonth = 0;
    // Base year of "Current" and "Previous"; below 1 the current year.
    int Year = 0;
    unsigned char Mode = 0;
    bool UseClientRegister = true;
    std::function<void(const QStringList& fileNames)> OnAnalysisReport;
    std::function<bool()> OnAnalysisAvailable;
    std::function<void()> OnConvertAll;
    std::function<void(const QString& fileName)> OnEmail;
    // Fills the file-content panel: the outline's lines, the version text.
    std::function<void(const QString& fileName, const QString& description, bool& flag, QString& version,
                       QStringList& outline)>
        OnShowFileContent;
    std::function<bool(const QString& fileName, const QString& formText, const QString& creatorText)>
        OnFilterFormAndCreator;
    std::function<bool(const QString& fileName, bool previousYear, bool stockHandling)> OnFilterStockHandling;
    std::function<bool(const QString& fileName, int year, int monthIndex)> OnFilterYear;
    TGetFileList OnGetFileList;
    std::function<void(const QString& fileName, const QString& nodeText, const QString& version)> OnCopyForm;
    // Prints the list; the argument is the dialog's list view.
    std::function<void(QObject* listView)> OnPrint;
    int ExtensionIndex = 0;
    std::function<bool(const QString& fileName, bool k3)> OnFilterK3;
    QString Path;
    bool UseNewBureauList = false;
    QString Caption;
    // Gives the document a new description; raises with the reason when it cannot. Without it
    // "Change description" is greyed.
    std::function<void(const QString& fileName, const QString& description)> OnChangeDescription;
};

