/*
 * Runs a modal dialog that edits a list of XBRL value definitions, one taxonomy at a time. The
 * combo box supplies a taxonomy id, TaxonomyChange finds or makes the definition for it, and the
 * view edits that object in place through a raw pointer. Edits reach the definition when the view
 * saves, for instance before it shows something else, so code that removes definitions empties the
 * view first. EditXbrlValueDefinitions hands the form a clone and, after acceptance, calls
 * CloseWithOk to finish the list held in the shared parameter.
 */
#include "docgen/ui/XbrlDefinitionEditForm.h"

#include "System/Base/ZolSettings.h"
#include "docgen/ui/XbrlDefinitionView.h"
#include "docgen/ui/XbrlExportElementSettingsForm.h"
#include "docgen/xbrl/XbrlProject.h"
#include "docgen/xbrl/XbrlValueDefinition.h"
#include "framework/ui/FrameworkApplication.h"
#include "platform/Text8.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// SelectStartTaxonomy reads and CloseWithOk writes the remembered taxonomy under this section and
// name, so both must keep using the same pair.
const QString kXbrlTaxonomySection = QStringLiteral("Xbrl-taxonomy");
const QString kXbrlTaxonomyName = QStringLiteral("default");

// The name becomes the object name and is not shown. Buttons meant for a panel are made with a
// null parent, because XbrlButtonRow adopts them later.
QPushButton* XbrlEditButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The panel starts without a parent and gets one when BuildLayout adds it to the dialog's layout.
// The leading stretch pushes the buttons to the right.
QWidget* XbrlButtonRow(const QString& name, std::initializer_list<QPushButton*> buttons)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    for (QPushButton* button : buttons) {
        button->setParent(panel);
        layout->addWidget(button);
    }
    return panel;
}

} // namespace

TXbrlDefinitionEditForm::TXbrlDefinitionEditForm(TXbrlDefinitionEditFormParameter& parameter, QWidget* parent)
    : QDialog(parent)
    , m_parameter(parameter)
    , m_project(*parameter.Project)
    , m_view(new TXbrlDefinitionView(this))
    , m_taxonomyComboBox(new QComboBox(this))
    , m_selectElementButton(XbrlEditButton(QStringLiteral("SelectElementButton"), QStringLiteral("Select element"), this))
    , m_clearButton(XbrlEditButton(QStringLiteral("ClearButton"), QStringLiteral("Clear"), this))
    , m_extendedButton(XbrlEditButton(QStringLiteral("ExtendedButton"), parameter.ExtendedCaption, nullptr))
    , m_okButton(XbrlEditButton(QStringLiteral("OkButton"), QStringLiteral("OK"), nullptr))
    , m_cancelButton(XbrlEditButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), nullptr))
    , m_putXmlInClipboardButton(XbrlEditButton(QStringLiteral("PutXmlInClipboardButton"), QStringLiteral("Put Xml in clipboard"), nullptr))
    , m_parseXmlFromclipboardButton(
          XbrlEditButton(QStringLiteral("ParseXmlFromclipboardButton"), QStringLiteral("Parse Xml from clipboard"), nullptr))
    , m_closeButton(XbrlEditButton(QStringLiteral("CloseButton"), QStringLiteral("Close"), nullptr))
{
    // Must come first: it creates the two panels that the next lines show or hide.
    BuildLayout();
    m_advancedPanel->setVisible(parameter.Advanced);
    m_standardPanel->setVisible(!parameter.Advanced);
    // Definitions() dereferences this pointer without a check, so a list must exist before the
    // calls below.
    if (!m_parameter.Definitions)
        m_parameter.Definitions = std::make_unique<TXbrlValueDefinitionList>();
    // The entries must be there before a start entry can be looked up among them.
    FillTaxonomies();
    SelectStartTaxonomy();
    // Called directly because setting the index in code does not emit activated. It also sets the
    // buttons' first state, even when no taxonomy is selected.
    Guarded([this] { TaxonomyChange(); });
    // EditXbrlValueDefinitions leaves Extended false, so dialogs opened through it do not show
    // this button.
    m_extendedButton->setVisible(parameter.Extended);

    connect(m_taxonomyComboBox, &QComboBox::activated, this, [this] { Guarded([this] { TaxonomyChange(); }); });
    connect(m_selectElementButton, &QPushButton::clicked, this, [this] { Guarded([this] { SelectElement(); }); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { Clear(); });
    connect(m_extendedButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a missing action makes the click do
        // nothing.
        if (m_parameter.ExtendedAction)
            Guarded(m_parameter.ExtendedAction);
    });
    // Accepting only ends exec(); the shown values are saved afterwards by CloseWithOk, which the
    // caller has to run.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_putXmlInClipboardButton, &QPushButton::clicked, this, [this] { Guarded([this] { PutXmlInClipboard(); }); });
    connect(m_parseXmlFromclipboardButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { ParseXmlFromClipboard(); }); });
}

TXbrlDefinitionEditForm::~TXbrlDefinitionEditForm() = default;

void TXbrlDefinitionEditForm::BuildLayout()
{
    setObjectName(QStringLiteral("XbrlDefinitionEditForm"));
    setWindowTitle(QStringLiteral("Edit xbrl"));
    m_taxonomyComboBox->setObjectName(QStringLiteral("TaxonomyComboBox"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Select taxonomy"), this));
    top->addWidget(m_taxonomyComboBox, 1);
    top->addWidget(m_selectElementButton);
    top->addWidget(m_clearButton);
    m_standardPanel = XbrlButtonRow(QStringLiteral("StandardPanel"), {m_extendedButton, m_okButton, m_cancelButton});
    m_advancedPanel = XbrlButtonRow(QStringLiteral("AdvancedPanel"),
                                    {m_putXmlInClipboardButton, m_parseXmlFromclipboardButton, m_closeButton});
    m_okButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_standardPanel);
    layout->addWidget(m_advancedPanel);
    resize(560, 420);
}

// Each entry shows "archive/taxonomy", so archive "A" with taxonomy "B" reads "A/B", and carries
// the taxonomy id as its data. The text is what the settings remember, the id is what ties an
// entry to a definition.
void TXbrlDefinitionEditForm::FillTaxonomies()
{
    for (int i = 0; i < m_project.ArchiveCount(); ++i) {
        const TXbrlProject::TProjectArchive* archive = m_project.Archive(i);
        for (const auto& taxonomy : archive->Taxonomies)
            m_taxonomyComboBox->addItem(archive->Caption + QLatin1Char('/') + taxonomy->Caption, taxonomy->Id);
    }
}

// An empty list starts at the remembered taxonomy, matched by text without regard to case;
// otherwise the first definition decides. When nothing matches, the index stays -1 and no taxonomy
// is selected.
void TXbrlDefinitionEditForm::SelectStartTaxonomy()
{
    int index = -1;
    if (Definitions().Count() == 0) {
        QString remembered;
        TZOLSettings::GetInstance().ReadString(kXbrlTaxonomySection, kXbrlTaxonomyName, remembered, false);
        if (!remembered.isEmpty())
            index = m_taxonomyComboBox->findText(remembered, Qt::MatchFixedString);
    } else {
        index = m_taxonomyComboBox->findData(Definitions().Definition(0)->TaxonomyId);
    }
    m_taxonomyComboBox->setCurrentIndex(index);
}

// Gives -1 when no entry is selected.
int TXbrlDefinitionEditForm::SelectedTaxonomyId() const
{
    return m_taxonomyComboBox->currentIndex() < 0 ? -1 : m_taxonomyComboBox->currentData().toInt();
}

void TXbrlDefinitionEditForm::TaxonomyChange()
{
    if (m_taxonomyComboBox->currentIndex() < 0)
        return;
    const int id = SelectedTaxonomyId();
    TXbrlProject::TProjectTaxonomy* projectTaxonomy = m_project.FindTaxonomy(id);
    // An id unknown to the project leaves the view as it was.
    if (!projectTaxonomy)
        return;
    TXbrlValueDefinition* definition = FindByTaxonomy(Definitions(), id);
    // Merely choosing a taxonomy adds a definition to the list. CloseWithOk later removes those
    // whose ElementSettingId is -1.
    if (!definition) {
        auto created = std::make_unique<TXbrlValueDefinition>(id);
        // The raw pointer is taken before ownership moves to the list, since the unique_ptr can no
        // longer be relied on after that.
        definition = created.get();
        Definitions().Add(std::move(created));
    }
    TXbrlTaxonomy* taxonomy = projectTaxonomy->GetTaxonomy();
    TXbrlExportSettings* settings = projectTaxonomy->GetExportSettings();
    // Without export settings there is no concept to show or choose.
    m_view->ShowValue(settings ? definition : nullptr, settings, m_parameter.PeriodHidden, taxonomy);
}

// Nothing is changed until a concept has been chosen, so each early return, including a cancelled
// choice, leaves the definition and the view alone.
void TXbrlDefinitionEditForm::SelectElement()
{
    TXbrlProject::TProjectTaxonomy* projectTaxonomy = m_project.FindTaxonomy(SelectedTaxonomyId());
    TXbrlValueDefinition* definition = m_view->GetDefinition();
    if (!projectTaxonomy || !definition)
        return;
    TXbrlExportSettings* settings = projectTaxonomy->GetExportSettings();
    if (!settings)
        return;
    TXbrlExportElementSetting* chosen = SelectExportElement(*settings, this);
    if (!chosen)
        return;
    TXbrlTaxonomy* taxonomy = projectTaxonomy->GetTaxonomy();
    // The shown values are saved while they still match the old concept and its dimensions.
    m_view->ShowValue(nullptr, nullptr, m_parameter.PeriodHidden, nullptr);
    definition->SetElementSetting(chosen);
    // Showing the same definition again builds a value frame that fits the new concept.
    m_view->ShowValue(definition, settings, m_parameter.PeriodHidden, taxonomy);
}

void TXbrlDefinitionEditForm::Clear()
{
    // The shown frame stays until the next show and is still saved into the definition.
    if (TXbrlValueDefinition* definition = m_view->GetDefinition())
        definition->SetElementSetting(nullptr);
}

void TXbrlDefinitionEditForm::PutXmlInClipboard()
{
    TXbrlValueDefinition* definition = m_view->GetDefinition();
    if (!definition)
        return;
    vn::XmlDocument doc;
    vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("root"));
    // The view holds edits not yet in the definition; without this save the XML would carry the
    // old values.
    m_view->Save();
    definition->WriteXML(root);
    QString text = vn::FromText8(doc.Save(vn::XmlEncoding::Windows1252));
    // Joins the lines into one: "<root>", a CR LF pair and "</root>" become "<root></root>". A
    // lone line feed stays.
    text.remove(QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(text);
}

// The document element is read as a definition, matching the root that PutXmlInClipboard writes
// into. Parsing comes before the first change to the list or view, so an error there leaves both
// alone.
void TXbrlDefinitionEditForm::ParseXmlFromClipboard()
{
    vn::XmlDocument doc;
    doc.LoadString(QGuiApplication::clipboard()->text());
    auto parsed = std::make_unique<TXbrlValueDefinition>(doc.DocumentElement());
    // Read now, because the definition is moved into the list before the id is last used.
    const int id = parsed->TaxonomyId;
    // Makes the view save and let go of its definition before that one may be removed; otherwise
    // the next save would write through a stale pointer.
    m_view->ShowValue(nullptr, nullptr, m_parameter.PeriodHidden, nullptr);
    if (TXbrlValueDefinition* old = FindByTaxonomy(Definitions(), id))
        Definitions().Remove(old);
    Definitions().Add(std::move(parsed));
    const int index = m_taxonomyComboBox->findData(id);
    // A definition whose taxonomy has no entry still joins the list, but the combo box keeps its
    // selection and the view stays empty.
    if (index >= 0) {
        m_taxonomyComboBox->setCurrentIndex(index);
        // Needed because setCurrentIndex does not emit activated.
        TaxonomyChange();
    }
}

void TXbrlDefinitionEditForm::CloseWithOk()
{
    // Saves the last edits and clears the view's pointer before definitions are deleted below.
    m_view->ShowValue(nullptr, nullptr, m_parameter.PeriodHidden, nullptr);
    TXbrlValueDefinitionList& list = Definitions();
    // Runs backwards so that a deletion does not shift entries still to be checked. With three
    // definitions, deleting index 1 moves the last one, already checked, to 1, and the loop goes
    // on with 0.
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list.Definition(i)->ElementSettingId == -1)
            list.Delete(i);
    }
    // After this reset Definitions() has nothing to refer to and must not be called again.
    if (list.Count() == 0)
        m_parameter.Definitions.reset();
    if (m_taxonomyComboBox->currentIndex() >= 0)
        TZOLSettings::GetInstance().WriteString(kXbrlTaxonomySection, kXbrlTaxonomyName, false,
                                                m_taxonomyComboBox->currentText());
}

// These three commands need a shown definition. Parsing from the clipboard does not, so its button
// is left enabled.
void TXbrlDefinitionEditForm::UpdateButtons()
{
    const bool shown = m_view->GetDefinition() != nullptr;
    m_selectElementButton->setEnabled(shown);
    m_clearButton->setEnabled(shown);
    m_putXmlInClipboardButton->setEnabled(shown);
}

void TXbrlDefinitionEditForm::Guarded(const std::function<void()>& command)
{
    DeliverGuarded(this, [&] {
        command();
        return true;
    });
    // Runs after the error handling too, so the buttons follow what the view shows even if the
    // command stopped halfway.
    UpdateButtons();
}

bool EditXbrlValueDefinitions(TXbrlProject& project, std::unique_ptr<TXbrlValueDefinitionList>& list,
                              bool periodHidden, bool advanced, QWidget* parent)
{
    // The dialog edits a copy, so that Cancel leaves the caller's list as it was.
    TXbrlDefinitionEditFormParameter parameter;
    parameter.Project = &project;
    parameter.Definitions = list ? list->Clone() : nullptr;
    parameter.PeriodHidden = periodHidden;
    parameter.Advanced = advanced;
    // The form keeps a reference to the parameter, which is therefore declared first and outlives
    // it.
    TXbrlDefinitionEditForm form(parameter, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Must precede the move: it saves the shown values, drops definitions without a concept and
    // may turn the list into null.
    form.CloseWithOk();
    list = std::move(parameter.Definitions);
    return true;
}

#include "moc_XbrlDefinitionEditForm.cpp"
