#pragma once

#include "altinn/AltinnManager.h"

// The program's Altinn manager: the current group document is the client, and no archive folder,
// data system or reportee is configured, so everything but the support upload stays dormant.
class TVnAltinnManager : public TAltinnManager
{
public:
    // Makes the singleton when none exists; loads nothing.
    static void Initialize();

    QString GetArchiveFolder() const override { return {}; }
    QString GetDataSystemId() const override { return {}; }
    QString GetDataSystemPassword() const override { return {}; }
    QString GetClientFileName() const override;
    QString GetOrgName(const TAltinnDefSchemaXml*) const override { return {}; }
    QString GetOrgNo(const TAltinnDefSchemaXml* schema) const override;
    QString GetDcRootId() const override;
    void GetSignatureInfo(QString& version, QString& userName, TDateTime& loginTime) const override;
    QString GetSystemName() const override;
    int GetFiscalYear() const override { return 0; }
    void GotoField(const QString&, int, int, int, int) override {}
    void StatusReportCreated() override {}
    QString SupportFormClass() const override { return QStringLiteral("TVnAltinnSupportForm"); }
};
