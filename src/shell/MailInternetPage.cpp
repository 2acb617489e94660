#include "shell/MailInternetPage.h"

#include "shell/PropertyForm.h"
#include "shell/mail/ui/InternetPropertyForm.h"

#include <QPointer>

namespace {

// The page lives in the settings dialog's tab from the moment it is embedded; the dialog frees it.
class MailInternetPageAdapter : public IInternetPropertyPage
{
public:
    QWidget* Widget() override { return m_form; }
    void SaveInternetSettings() override
    {
        if (m_form)
            m_form->SaveInternetSettings();
    }

private:
    QPointer<TInternetPropertyForm> m_form = new TInternetPropertyForm;
};

} // namespace

void RegisterMailInternetPage()
{
    SetInternetPropertyPageFactory([] { return std::make_unique<MailInternetPageAdapter>(); });
}

void UnregisterMailInternetPage()
{
    SetInternetPropertyPageFactory(nullptr);
}
