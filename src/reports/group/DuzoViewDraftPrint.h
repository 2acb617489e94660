#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TDuzoModel;
class TDuzoModelManager;
class TDuzoView;
class TZOLViewManager;

// The draft print of data-entry forms: a form instance's pages as the form view shows them, one
// page of the printer driver's job each, under the job's cancel window; while a PDF document is
// open they go into it.
class TDuzoViewDraftPrint
{
public:
    // Before a form's pages print: may make the form's module current and answers what FormEnds
    // is to restore.
    using TFormBegins = std::function<void(const QString& formId, std::intptr_t& state)>;
    using TFormEnds = std::function<void(std::intptr_t state)>;
    // Fills the model of an instance the engine does not hold.
    using TModelProvider = std::function<void(const QString& formId, int instance, TDuzoModel& model)>;

    TDuzoViewDraftPrint();
    ~TDuzoViewDraftPrint();
    TDuzoViewDraftPrint(const TDuzoViewDraftPrint&) = delete;
    TDuzoViewDraftPrint& operator=(const TDuzoViewDraftPrint&) = delete;

    // The form's pages, or only the page the id names, of each instance from first to last,
    // copies times; stops after the first pass that did not print everything. True when every
    // page printed.
    bool PrintForm(TDuzoModelManager& models, int rootId, const QString& formOrPageId, int firstInstance,
                   int lastInstance, int copies);
    // The pages from first to last (page numbers, in the form's order) of a model.
    bool PrintPageRange(const std::shared_ptr<TDuzoModel>& model, int firstPage, int lastPage);

    // The view the pages are shown in while they print; none before the first page.
    TDuzoView* View() const;

    TFormBegins FormBegins;
    TFormEnds FormEnds;
    TModelProvider ModelProvider;

private:
    bool PrintOnePass(TDuzoModelManager& models, int rootId, const QString& formId, int page, int firstInstance,
                      int lastInstance);
    bool BeginJob();
    bool PrintShownPage(const QString& modelName);

    std::unique_ptr<TZOLViewManager> m_host;
    bool m_jobStarted = false;
};

// Creates the one draft-print object and installs the callbacks that keep the current document's
// module. On a machine with no printer the pages go into a PDF file the user names (false when
// the save dialog is cancelled); false, after message 3506, when the desktop's default printer
// cannot be read.
bool CreateDraftPrint();
// Ends its job and frees it; a PDF file in place of the printer is written here.
void FreeDraftPrint();
TDuzoViewDraftPrint* DraftPrint();

// Prints through the draft-print object for the current group document's engine root.
bool PrintDraftPage(const QString& formOrPageId, int firstInstance, int lastInstance, int copies);
