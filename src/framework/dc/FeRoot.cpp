/*
 * Holds a document root's reference to its current module, looks pages up in the package's form
 * data and turns a recovered root into one without a file.
 */
#include "framework/dc/FeRoot.h"

#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/ProtoForm.h"
#include "platform/Exception.h"

namespace {
// Page lists of forms hold at most this many pages.
constexpr int kMaxPageListLength = 80;
} // namespace

TFeRoot::TFeRoot() = default;

TFeRoot::~TFeRoot()
{
    UnlockDocumentFile();
}

int TFeRoot::SetCurrentModule(TProtoModule* module)
{
    if (!module) {
        m_currentModule = nullptr;
        return 0;
    }
    const int position = IndexOf(module);
    if (position < 0)
        throw Exception(QStringLiteral("TFeRoot.SetCurrMod called with invalid module"));
    m_currentModule = module;
    // Position 0 is answered as 1, which keeps 0 for "no module".
    return position + 1;
}

bool TFeRoot::PageAtPosition(const QString& formId, int position, int& page) const
{
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(formId);
    // An unknown form counts as having no pages, so any position fails and page stays untouched.
    const int count = form ? std::min(form->PageCount(), kMaxPageListLength) : 0;
    if (position < 1 || position > count)
        return false;
    page = form->Pages.at(size_t(position - 1));
    return true;
}

void TFeRoot::MarkRecovered()
{
    SetModified(true);
    UnlockDocumentFile();
    SetDocumentFileName(QString());
}
