/*
 * Hands over the functions that open the user-field dialog and supply the structure view; nothing
 * is opened here.
 */
#include "wordproc/ui/WordprocUiLibrary.h"

#include "docgen/ui/DocGenView.h"
#include "wordproc/UserFields.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/ui/SelectUserFieldForm.h"
#include "wordproc/ui/WpToolView.h"

void RegisterWordprocUi()
{
    SetSelectUserFieldDialog(&SelectUserField);
    RegisterWpToolView();
    // Chosen for a document whose view options ask for its structure.
    SetWordProcessorViewCreator(TWpViewKind::Structure,
                                [](TZOLViewManager*, TWordProcessorModel&, const TWordProcessorViewOptions*,
                                   IZOLView* currentView) -> IZOLView* {
                                    // A structure view already on show is kept; the cast gives
                                    // null for another kind of view or for none, and a new one is
                                    // then made.
                                    if (dynamic_cast<TDocGenView*>(currentView))
                                        return currentView;
                                    return CreateDocGenView();
                                });
}
