#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// Sources of the wizard's companies, as the source radio buttons store them.
enum TWizardImportKind : std::uint8_t {
    kWizardSubGroup = 0,
    kWizardSie = 1,
    kWizardManual = 2,
    kWizardYearEnd = 3,
};

// One group company the wizard will import.
struct TCompany
{
    std::uint8_t Kind = kWizardManual;
    QString Name;
    QString ShortName;
    QString OrgNo; // at most 11 characters
    QString FinancialYear;
    QString ClientNumber;
    QString CompanyType; // "DS", "TS", "UK" or empty
    QString Share;       // as typed
    QString File;        // full path for local files, the name for bureau files
    QString Folder;      // bureau files: their folder with a trailing backslash
    QString AcquisitionDate; // "yyyy-mm-dd" or empty
    bool FromBureau = false;
    bool K3 = false;
};

// Today as "yyyy-mm-dd", by the program's clock.
QString TodayIsoDate();

// Everything the wizard's pages choose, alive while the wizard runs.
class TVnWizardData
{
public:
    static constexpr int kOrgNoWidth = 11;

    std::uint8_t MotherImportKind = 0; // 1 SIE file, 2 typed in, 0 none chosen
    QString MotherName;
    QString MotherShortName;
    QString MotherOrgNo;
    QString MotherFinancialYear;
    QString MotherClientNumber;
    QString MotherFile;
    bool K3 = false;
    std::uint8_t ChildImportKind = kWizardYearEnd;
    bool ChildFromBureau = false;
    // The parent's file comes from the bureau file store (the welcome page's box).
    bool MotherFromBureau = false;
    bool MoreChildren = true;
    bool NewGroup = true;

    std::vector<std::unique_ptr<TCompany>> Children;

    TCompany& AddChild(std::unique_ptr<TCompany> child);
    void RemoveChild(int index);
    bool HasChildWithOrgNo(const QString& orgNo) const;
    bool HasChildWithFile(const QString& file) const;
    // The files (folder and name) the companies come from, which the company file lists leave out.
    QStringList ChosenFiles() const;
    // In a K3 group the summary imports in order of acquisition date.
    void SortChildrenByAcquisitionDate();
};
