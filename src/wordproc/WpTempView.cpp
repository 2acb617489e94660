/*
 * Sets up and tears down a model and its view as one scope. The constructor obtains the model,
 * picks the view kind, then attaches and activates the view, stopping early where a step yields
 * nothing. The destructor undoes those steps in reverse.
 */
#include "wordproc/WpTempView.h"

#include "System/Base/modelview/DataModelTypes.h"
#include "docgen/WpSettings.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"

#include <QObject>

// m_createdModel is settled before the body runs, because after GetOrCreateModel a lookup could no
// longer tell a new model from an existing one.
TTempViewClass::TTempViewClass(TWordProcessorModelManager& manager, bool useOlderEditor, bool createModel,
                               qint32 documentId)
    : m_manager(manager), m_createdModel(createModel && !manager.FindModel(documentId))
{
    m_model = createModel ? &manager.GetOrCreateModel(documentId, QString()) : manager.FindModel(documentId);
    if (!m_model)
        return;
    TWordProcessorViewOptions options;
    options.Hidden = true;
    const TWpViewKind kind =
        (useOlderEditor || m_model->EditorKind == 2) && HasWordProcessorViewCreator(TWpViewKind::Older)
            ? TWpViewKind::Older
            : TWpViewKind::RichText;
    m_view = CreateWordProcessorView(kind, *m_model, &options);
    if (!m_view)
        return;
    m_view->SetModel(m_model, &options);
    m_view->Activate();
}

TTempViewClass::~TTempViewClass()
{
    if (m_view) {
        m_view->Deactivate(0);
        m_view->SetModel(nullptr, nullptr);
        delete m_view->GetOwnerObject();
    }
    // Comes last because the view refers to the model until it is detached.
    if (m_createdModel)
        m_manager.DeleteModel(m_model->DocumentId());
}
