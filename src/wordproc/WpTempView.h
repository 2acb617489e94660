#pragma once

#include <QtGlobal>

class IZOLView;
class TWordProcessorModel;
class TWordProcessorModelManager;

// A hidden view for work on a document in code (refreshing, converting): the older editor's view
// when asked for or when the document needs it, else the rich-text view. Freeing it deactivates
// and frees the view, and deletes the model when this object made it.
class TTempViewClass
{
public:
    TTempViewClass(TWordProcessorModelManager& manager, bool useOlderEditor, bool createModel, qint32 documentId);
    ~TTempViewClass();
    TTempViewClass(const TTempViewClass&) = delete;
    TTempViewClass& operator=(const TTempViewClass&) = delete;

    // The view; none when the document does not exist or no view of its kind is installed.
    IZOLView* View() const { return m_view; }
    TWordProcessorModel* Model() const { return m_model; }

private:
    TWordProcessorModelManager& m_manager;
    TWordProcessorModel* m_model = nullptr;
    IZOLView* m_view = nullptr;
    bool m_createdModel = false;
};
