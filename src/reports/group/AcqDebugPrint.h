#pragma once

#include "reports/ZolReport.h"

class TAcquisitionModule;

// The acquisition module's debug report ("Debug"): its export fields, then its acquisition rows
// with the layout rows connected to them, each under a heading with the number of lines.
class TDebugAcqPrint : public TZolReport
{
public:
    TDebugAcqPrint(TDataProviderRef dataProvider, TAcquisitionModule& module);

    void PrintBody() override;

private:
    void PrintTable(const QString& heading, const QStringList& captions, const std::vector<QStringList>& lines);

    std::vector<QStringList> m_fields;
    std::vector<QStringList> m_rows;
};

// Shows the module's debug report in the preview.
void PreviewAcqDebugPrint(TAcquisitionModule& module);
