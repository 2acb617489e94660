#pragma once

#include "reports/ZolReport.h"
#include "reports/group/SheetRecording.h"

#include <vector>

// A form instance without a band layout as a report of the report generator: each page of the
// form as the form view draws it for the draft printout, under the company heading, one report
// page per form page. So it previews, prints and goes into PDF files as band pages do.
class TVnDraftFormPage : public TZolReport
{
public:
    TVnDraftFormPage(const QString& formId, int instance);

    void DrawPage(const QString& reportName, int page, int zoomPercent, QPainter* canvas) override;

protected:
    void BeginReport() override;
    void PrintBody() override;

private:
    // The form's pages as the view draws them; none when the group holds no such instance.
    void DrawFormPages();

    QString m_formId;
    int m_instance;
    std::vector<TSheetRecording> m_sheets;
};

// Creates the draft page copies times and previews (each shown at once) or prints each.
void RunDraftFormPage(const QString& formId, int instance, bool preview, int copies);
