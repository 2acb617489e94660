/*
 * Asks the user for one of the export methods registered with the report manager and runs the
 * export with it. RunExportDialog shows the form modally, takes the chosen method out of it and
 * hands container, options and name to the manager. The constructor builds an empty frame of two
 * pages; the first showEvent collects the methods into m_categories and then turns them into radio
 * buttons. A toggled button goes through Choose, which swaps the options frame, and UpdateButtons
 * derives the state of the buttons from the choice and the current page. Closing passes through
 * done, where the method can refuse its options.
 */
#include "reports/ui/ExportReportForm.h"

#include "reports/ReportGeneratorManager.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/UiElem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kExportHelpTopic = QStringLiteral("DLG_ReportGenExport");

} // namespace

TExportReportForm::TExportReportForm(std::shared_ptr<IRendableReportContainer> container, QString methodNames,
                                     bool showAll, bool windowColour, QWidget* parent)
    : QDialog(parent ? parent : MainFormWidget()),
      m_methodNames(std::move(methodNames)),
      m_showAll(showAll),
      m_container(std::move(container))
{
    setObjectName(QStringLiteral("ExportReportForm"));
    setWindowTitle(QStringLiteral("Export report"));
    if (windowColour)
        setBackgroundRole(QPalette::Base);
    m_pages = new QStackedWidget;
    m_methodPage = new QScrollArea;
    m_methodPage->setFrameShape(QFrame::NoFrame);
    m_methodPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget has no layout, and the scroll area leaves its size alone, so
    // LayOutChoices has to place the children and size the widget itself.
    m_methodPage->setWidget(new QWidget);
    m_optionsPage = new QWidget;
    auto* optionsLayout = new QVBoxLayout(m_optionsPage);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_methodPage);
    m_pages->addWidget(m_optionsPage);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    m_previous = new QPushButton(QStringLiteral("&Previous"));
    m_next = new QPushButton(QStringLiteral("&Next"));
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"));
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    for (QPushButton* button : {m_previous, m_next, m_ok, cancel, help})
        bar->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(line);
    layout->addLayout(bar);
    resize(416, 223);

    connect(m_previous, &QPushButton::clicked, this, [this] { ShowPage(false); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowPage(true); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(kExportHelpTopic); });
}

TExportReportForm::~TExportReportForm() = default;

std::shared_ptr<IExportFilter> TExportReportForm::SelectedMethod() const
{
    return m_selected ? m_selected->Method : nullptr;
}

bool TExportReportForm::OnOptionsPage() const
{
    return m_pages->currentWidget() == m_optionsPage;
}

void TExportReportForm::showEvent(QShowEvent* event)
{
    // The choices are built on the first show only. A later show event would otherwise add the
    // same methods and buttons again.
    QDialog::showEvent(event);
    if (m_built)
        return;
    m_built = true;
    // All categories must be complete before the layout starts, because LayOutChoices keeps
    // pointers into their vectors.
    BuildChoices();
    LayOutChoices();
    ShowPage(false);
}

// Every registered method in registration order; the offered ones are those named in the list
// (split strictly at ",") that can export the container; the others only with ShowAll, disabled.
void TExportReportForm::BuildChoices()
{
    // Names are compared exactly: the list "A, B" yields "A" and " B", and the blank keeps the
    // second from matching a method named "B".
    const QStringList names = m_methodNames.split(u',');
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    for (int i = 0; i < manager.GetExportMethodCount(); ++i) {
        const std::shared_ptr<IExportFilter> method = manager.GetExportMethod(i);
        // CanExport is asked just for methods in the list; one that is not named counts as not
        // offered without being asked.
        const bool offered = names.contains(method->GetName()) && method->CanExport(m_container);
        if (!offered && !m_showAll)
            continue;
        const QString category = method->GetCategory();
        // Categories that differ only in case are merged, and the spelling of the first method met
        // becomes the heading.
        auto found = std::find_if(m_categories.begin(), m_categories.end(), [&](const TCategory& c) {
            return QString::compare(c.Text, category, Qt::CaseInsensitive) == 0;
        });
        if (found == m_categories.end()) {
            // Inserting before the first greater text keeps the list sorted: "Office" goes between
            // "Image" and "Text". If none is greater, place is the end and the category is
            // appended.
            const auto place = std::find_if(m_categories.begin(), m_categories.end(), [&](const TCategory& c) {
                return QString::compare(c.Text, category, Qt::CaseInsensitive) > 0;
            });
            found = m_categories.insert(place, TCategory{category, {}});
        }
        found->Choices.push_back({method, offered});
    }
}

void TExportReportForm::LayOutChoices()
{
    QWidget* box = m_methodPage->widget();
    const int dialogWidth = width();
    int y = 0;
    for (const TCategory& category : m_categories) {
        y += 8;
        auto* label = new QLabel(category.Text, box);
        label->adjustSize();
        label->move(8, y);
        // The page is already on screen: what is added to it now shows only when told to.
        label->show();
        // The rule fills the rest of the heading's row. With a dialog 416 wide and a label of 60,
        // it starts at 72 and is 328 wide; a very long heading gives width 0 instead of a negative
        // one.
        const int lineLeft = 8 + label->width() + 4;
        auto* rule = new QFrame(box);
        rule->setFrameShape(QFrame::HLine);
        rule->setGeometry(lineLeft, y + label->height() / 2, std::max(0, dialogWidth - 16 - lineLeft), 1);
        rule->show();
        y += label->height() + 8;
        for (const TExportFilterObj& choice : category.Choices) {
            auto* button = new QRadioButton(choice.Method->GetCaption(), box);
            button->setGeometry(16, y, dialogWidth - 32, button->sizeHint().height());
            button->setEnabled(choice.Enabled);
            button->show();
            // The index is taken before both push_back calls, so the same position finds the
            // button in m_buttons and its method in m_choices.
            const int position = int(m_buttons.size());
            m_buttons.push_back(button);
            // Points into m_categories, as m_selected does later; changing those vectors after
            // this would leave both dangling.
            m_choices.push_back(&choice);
            // Picking another button also toggles the old one off; that signal is ignored so that
            // Choose runs once per pick.
            connect(button, &QRadioButton::toggled, this, [this, position](bool on) {
                if (on)
                    Choose(position);
            });
            y += button->height() + 4;
        }
    }
    box->resize(dialogWidth - 16, y + 16);
    // The dialog grows until the page holds the whole list. With y 300, a page of 170 and a dialog
    // of 223, the new height is 374; the page gains 151 and reaches 321, enough for the box of
    // 316.
    if (m_methodPage->height() < y + 16)
        resize(width(), height() + y - m_methodPage->height() + 21);
    const auto first = std::find_if(m_buttons.begin(), m_buttons.end(), [](QRadioButton* b) { return b->isEnabled(); });
    if (first != m_buttons.end())
        (*first)->setFocus();
}

void TExportReportForm::Choose(int position)
{
    // The old frame goes before m_selected changes, so a frame in m_optionsFrame belongs to the
    // selected method, which done relies on.
    RemoveOptionsFrame();
    m_selected = m_choices.at(std::size_t(position));
    if (m_selected->Method->HasOptionsFrame()) {
        std::unique_ptr<QObject> frame = m_selected->Method->CreateOptionsFrame();
        // Ownership moves to m_optionsFrame only if the object is a widget; otherwise the local
        // pointer deletes it when the block ends.
        if (auto* widget = qobject_cast<QWidget*>(frame.get())) {
            frame.release();
            m_optionsFrame.reset(widget);
            m_optionsPage->layout()->addWidget(widget);
        }
    }
    UpdateButtons();
}

void TExportReportForm::RemoveOptionsFrame()
{
    // Taken out of the layout first and then deleted. Without a frame, as at the first choice,
    // nothing happens.
    if (m_optionsFrame)
        m_optionsPage->layout()->removeWidget(m_optionsFrame.get());
    m_optionsFrame.reset();
}

void TExportReportForm::ShowPage(bool options)
{
    m_pages->setCurrentWidget(options ? m_optionsPage : m_methodPage);
    UpdateButtons();
}

void TExportReportForm::UpdateButtons()
{
    // Until something is chosen, OK is visible but disabled and there is no Next, so the dialog
    // cannot be accepted with its buttons.
    if (!m_selected) {
        m_previous->setEnabled(false);
        m_ok->setEnabled(false);
        m_next->setEnabled(false);
        m_next->hide();
        m_ok->show();
        return;
    }
    const bool hasFrame = m_selected->Method->HasOptionsFrame();
    const bool optionsPage = OnOptionsPage();
    m_previous->setEnabled(optionsPage);
    // OK and Next exclude each other: a method with a frame shows Next on the first page and OK on
    // the second, while one without a frame gets OK at once.
    m_ok->setVisible(optionsPage || !hasFrame);
    m_ok->setEnabled(optionsPage || !hasFrame);
    m_next->setVisible(!optionsPage && hasFrame);
    m_next->setEnabled(!optionsPage && hasFrame);
}

void TExportReportForm::done(int result)
{
    // Accept and reject both arrive here. Options are applied on acceptance alone; a refusal
    // returns before QDialog::done, which leaves the dialog open with the entered values.
    if (result == QDialog::Accepted && m_optionsFrame && m_selected) {
        // The method tells the user what it refused.
        QString errorText;
        if (!m_selected->Method->ApplyOptionsFrame(m_optionsFrame.get(), errorText))
            return;
        RemoveOptionsFrame();
    }
    QDialog::done(result);
}

void TExportReportForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelpTopic(kExportHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RunExportDialog(const std::shared_ptr<IRendableReportContainer>& container, const QString& methodNames,
                     bool showAll, bool windowColour)
{
    std::shared_ptr<IExportFilter> method;
    {
        // The inner block destroys the form before the export begins; the shared pointer keeps the
        // method alive beyond it.
        TExportReportForm form(container, methodNames, showAll, windowColour);
        if (form.exec() != QDialog::Accepted)
            return false;
        method = form.SelectedMethod();
    }
    // False therefore stands for a cancelled dialog, a missing method or container, and a failed
    // export alike.
    if (!method || !container)
        return false;
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    manager.DetermineJobTitle(*container);
    // The options are read from the method after the dialog has closed, hence after
    // ApplyOptionsFrame has run on the same object.
    return manager.ExportContainer(container, method->GetOptions(), method->GetName());
}

#include "moc_ExportReportForm.cpp"
