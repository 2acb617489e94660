#pragma once

#include <QString>
#include <atomic>
#include <memory>

// The program-wide manager of the maker's company-register service: its address, the country and
// product the program asks for, the local cache folder of the start page, and the download of the
// start page's calendar and information files from the maker's public repository.
class TQvRegManager
{
public:
    virtual ~TQvRegManager();

    // The service's address with a trailing "/" (settings "QvReg", "WebServer"); empty when the
    // installation has none.
    virtual QString GetWebServer() const;
    // 0 Norway, 1 Sweden, 2 Denmark.
    virtual int GetCountryIndex() const { return 0; }
    // "NO", "SE" or "DK".
    virtual QString GetCountryCode() const;
    // The program version as the repository names its information files (at most 6 characters).
    virtual QString GetVersionText() const = 0;
    // Index into the product folders ("Invalid", "Pelmar", ..., "Vantrel").
    virtual int GetProductIndex() const = 0;

    QString GetProductFolder() const;
    // The local application-data folder + "Marvion Dessek <country>/<product folder>", without a
    // trailing "/"; with create it is made with its parents.
    QString GetCacheFolder(bool create) const;
    // The XML text at the address, fetched through "sptmp" of the temporary root; empty when the
    // download failed or did not bring an XML file (the file is then removed). One at a time.
    // Setting `cancel` from another thread abandons the transfer.
    QString DownloadXml(const QString& url, const std::atomic_bool* cancel = nullptr) const;
    // The product's calendar, else the country's.
    QString GetCalendarXml(const std::atomic_bool* cancel = nullptr) const;
    // The information page of this version of the product.
    QString GetInformationXml(const std::atomic_bool* cancel = nullptr) const;

    // The manager the program made at start-up; null before.
    static TQvRegManager* Instance();
    // Frees it at the end of the program.
    static void FreeInstance();

protected:
    TQvRegManager() = default;
    static void SetInstance(std::unique_ptr<TQvRegManager> manager);

private:
    // The repository's base address ending in "/"; empty when the installation has none.
    QString StartPageBase() const;
};

class TVnQvRegManager : public TQvRegManager
{
public:
    QString GetVersionText() const override;
    int GetProductIndex() const override { return 7; }
    // Makes the program's manager (start-up).
    static void CreateInstance();
};

// True when the file has a first line and it begins with "<?xml version".
bool IsXmlFile(const QString& fileName);
