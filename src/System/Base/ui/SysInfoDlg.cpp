/*
 * Shows lists of components, resources and modules on three tabs, lets the user save or print
 * them, and opens a second dialog with the version strings of one file. Lines go from the facts
 * reader into m_lists and from there through SetLines to the widgets, while saving and printing
 * work from m_lists. Components and resources are read at the first show, the modules when their
 * tab is first opened, because that search can be slow. Tabs in a line separate its columns, and
 * one delegate draws them for each list, so columns must be fitted whenever lines change.
 */
#include "System/Base/ui/SysInfoDlg.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/ZolMessages.h"
#include "platform/AtomicFile.h"
#include "platform/SystemErrorText.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("System information");
const QString kHelpTopic = QStringLiteral("SystemInformation");

// Draws lines of tab-separated columns, on the selection colour when selected and the window
// colour otherwise, the first line in bold where asked. The columns start at the given positions,
// moved right where the list's texts need more room, so every column lines up.
class TTabbedLineDelegate : public QStyledItemDelegate
{
public:
    TTabbedLineDelegate(QList<int> minimumStops, bool firstLineBold, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_minimumStops(std::move(minimumStops))
        , m_tabStops(m_minimumStops)
        , m_firstLineBold(firstLineBold)
    {
    }

    // Places the columns for these lines.
    void FitColumns(const QStringList& lines, const QFont& font)
    {
        constexpr int kGap = 12;
        std::vector<int> widths;
        for (qsizetype row = 0; row < lines.size(); ++row) {
            // The first line is measured in bold where it is drawn in bold, since bold text is
            // usually wider.
            const QFontMetrics metrics(FontOf(font, int(row)));
            const QStringList columns = lines[row].split(u'\t');
            if (widths.size() < size_t(columns.size()))
                widths.resize(size_t(columns.size()), 0);
            for (qsizetype i = 0; i < columns.size(); ++i)
                widths[size_t(i)] = qMax(widths[size_t(i)], metrics.horizontalAdvance(columns[i]));
        }
        m_tabStops.clear();
        int x = kLeft;
        for (size_t i = 0; i + 1 < widths.size(); ++i) {
            // A column starts at its minimum or after the widest text before it plus the gap,
            // whichever is further right. With minimums 100 and 200 and widths 120 and 40, the
            // stops are 2 + 120 + 12 = 134, then 200, because 134 + 40 + 12 is just 186. Past the
            // end of the minimums value() gives 0, so the texts alone decide.
            x = qMax(int(m_minimumStops.value(qsizetype(i))), x + widths[i] + kGap);
            m_tabStops << x;
        }
        // The last column needs no stop after it, but its width counts towards the item width.
        m_width = x + (widths.empty() ? 0 : widths.back()) + kLeft;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The view uses the same painter for other items, so pen and font must be put back
        // afterwards.
        painter->save();
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(FontOf(option.font, index.row()));
        const QStringList columns = index.data().toString().split(u'\t');
        // The first column needs no stop. A line with more columns than were fitted loses the
        // extra ones instead of reading past the end of m_tabStops.
        for (qsizetype i = 0; i < columns.size() && (i == 0 || i <= m_tabStops.size()); ++i) {
            const int x = option.rect.left() + (i == 0 ? kLeft : m_tabStops[i - 1]);
            painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, columns[i]);
        }
        painter->restore();
    }

    // The width is that of the widest columns together, so the list can scroll sideways to reach
    // text beyond its edge.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(m_width, 16); }

private:
    static constexpr int kLeft = 2;

    QFont FontOf(QFont font, int row) const
    {
        font.setBold(m_firstLineBold && row == 0);
        return font;
    }

    QList<int> m_minimumStops;
    QList<int> m_tabStops;
    bool m_firstLineBold;
    int m_width = 0;
};

QListWidget* NewList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // Lets the view measure one item for the whole list, which fits the delegate because its size
    // hint is the same for each row.
    list->setUniformItemSizes(true);
    return list;
}

void SetLines(QListWidget* list, const QStringList& lines)
{
    // Columns are fitted before the items go in, so the view asks for sizes when m_width already
    // matches the new lines. The delegate class has no Q_OBJECT, which rules out qobject_cast.
    if (auto* delegate = dynamic_cast<TTabbedLineDelegate*>(list->itemDelegate()))
        delegate->FitColumns(lines, list->font());
    list->clear();
    list->addItems(lines);
}

} // namespace

TSysInfoDlg::TSysInfoDlg(QWidget* owner, TSystemFactsReader readFacts)
    : TUiDlgForm(owner)
    , m_readFacts(std::move(readFacts))
{
    setWindowTitle(kCaption);
    resize(622, 315);
    BuildControls();
}

QPushButton* TSysInfoDlg::AddButton(const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press the
    // focused one; with this off, Enter stays with the default button, Close.
    button->setAutoDefault(false);
    return button;
}

void TSysInfoDlg::BuildControls()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_components = NewList(QStringLiteral("ComponentsListBox"), this);
    m_resources = NewList(QStringLiteral("ResourceList"), this);
    m_modules = NewList(QStringLiteral("ModuleList"), this);
    // A view does not take ownership of its delegate, so the list is made its parent to have it
    // deleted.
    m_components->setItemDelegate(new TTabbedLineDelegate({}, false, m_components));
    m_resources->setItemDelegate(new TTabbedLineDelegate({}, false, m_resources));
    m_modules->setItemDelegate(new TTabbedLineDelegate({100, 200, 250, 310}, true, m_modules));
    m_pages->addTab(m_components, QStringLiteral("System components"));
    m_pages->addTab(m_resources, QStringLiteral("System resources"));
    m_pages->addTab(m_modules, QStringLiteral("Active modules"));

    QPushButton* close = AddButton(QStringLiteral("OKBtn"), QStringLiteral("&Close"));
    m_printBtn = AddButton(QStringLiteral("PrintBtn"), QStringLiteral("&Print"));
    m_helpBtn = AddButton(QStringLiteral("HelpBtn"), QStringLiteral("&Help"));
    m_saveBtn = AddButton(QStringLiteral("Save"), QStringLiteral("S&ave"));
    m_detailBtn = AddButton(QStringLiteral("DetailBtn"), QStringLiteral("&Details"));
    m_detailBtn->setEnabled(false);
    m_printBtn->setVisible(false);
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_detailBtn);
    buttons->addStretch();
    for (QPushButton* button : {m_saveBtn, m_printBtn, m_helpBtn, close})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_printBtn, &QPushButton::clicked, this, &TSysInfoDlg::PrintBtnClick);
    connect(m_saveBtn, &QPushButton::clicked, this, &TSysInfoDlg::SaveClick);
    connect(m_detailBtn, &QPushButton::clicked, this, &TSysInfoDlg::DetailBtnClick);
    connect(m_helpBtn, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kHelpTopic); });
    connect(m_modules, &QListWidget::itemDoubleClicked, this, &TSysInfoDlg::DetailBtnClick);
    connect(m_modules, &QListWidget::itemSelectionChanged, this, &TSysInfoDlg::UpdateDetailBtn);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_pages->widget(page) == m_modules)
            FillModules();
        UpdateDetailBtn();
    });
}

void TSysInfoDlg::SetPrintHandler(TSysInfoPrintHandler handler)
{
    m_printHandler = std::move(handler);
    // An empty handler hides the button again, so the handler can be replaced or withdrawn at any
    // time.
    m_printBtn->setVisible(bool(m_printHandler));
}

void TSysInfoDlg::showEvent(QShowEvent* event)
{
    if (!m_filled) {
        // Set before the reading starts, so the lists are read once per dialog; hiding and showing
        // it again does not refresh them. The reader is asked to leave out the modules here.
        m_filled = true;
        m_lists.Components = SystemComponentLines();
        m_lists.Resources = SystemResourceLines(m_readFacts(false));
        SetLines(m_components, m_lists.Components);
        SetLines(m_resources, m_lists.Resources);
    }
    TUiDlgForm::showEvent(event);
}

void TSysInfoDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 with a modifier, such as Shift+F1, goes on to the base class like other keys.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(kHelpTopic);
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

void TSysInfoDlg::FillModules()
{
    // The line count doubles as the filled flag. The waiting message already makes it 1, so a call
    // arriving during the search returns at once, and the heading line keeps it above 0 even when
    // no modules are found.
    if (m_modules->count() > 0)
        return;
    SetLines(m_modules, {QStringLiteral("Searching active modules. It can take some minutes...")});
    // The search blocks the event loop, so the waiting message has to be painted now. Holding back
    // user input keeps clicks and keys from acting on the dialog while it is half filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The heading must be the first line, because this list's delegate draws row 0 in bold.
    m_lists.Modules = QStringList{ModuleHeadingLine()} + ActiveModuleLines(m_readFacts(true).ProcessMaps);
    SetLines(m_modules, m_lists.Modules);
    UpdateDetailBtn();
}

void TSysInfoDlg::UpdateDetailBtn()
{
    // The selection in the module list survives a change of tab, so the current page is checked
    // too.
    m_detailBtn->setEnabled(m_pages->currentWidget() == m_modules && !m_modules->selectedItems().isEmpty());
}

void TSysInfoDlg::DetailBtnClick()
{
    const QListWidgetItem* item = m_modules->currentItem();
    if (m_modules->count() == 0 || !item)
        return;
    const QString line = item->text();
    // The file name is what follows the last tab, so "a\tb\tc" gives "c". In a line without a tab
    // lastIndexOf returns -1 and the whole line is used.
    TFileVerInfoDlg details(line.mid(line.lastIndexOf(u'\t') + 1), this);
    details.exec();
}

void TSysInfoDlg::PrintBtnClick()
{
    if (!m_printHandler)
        return;
    // NextPrintLine keeps its place in m_lists, so it is rewound to make a second printout start
    // from the top.
    m_lists.ResetPrintLines();
    m_printHandler(windowTitle(), QStringLiteral("System information, page"),
                   [this](QString& text, bool& bold, QList<int>& tabs) {
                       return m_lists.NextPrintLine(text, bold, tabs);
                   });
}

void TSysInfoDlg::SaveClick()
{
    QFileDialog dialog(this, QStringLiteral("Spara"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Textfile (*.txt)"));
    // Added when the user types a name without an extension.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("SysInfo.txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveToFile(dialog.selectedFiles().constFirst());
}

bool TSysInfoDlg::SaveToFile(const QString& fileName)
{
    // Filled by the write when it fails and passed on into the message, so the user sees the cause
    // along with the file name.
    QString error;
    if (vn::WriteFileAtomically(fileName, m_lists.SavedText(windowTitle()).toUtf8(), -1, &error))
        return true;
    ShowMsg(TZOLMessageKind::Error, 0, vn::FileFailureText(vn::FileAction::Create, fileName, error));
    return false;
}

TFileVerInfoDlg::TFileVerInfoDlg(const QString& fileName, QWidget* owner)
    : TUiDlgForm(owner)
    , m_infoList(NewList(QStringLiteral("infoList"), this))
{
    setWindowTitle(QStringLiteral("Versionfiledetails"));
    m_infoList->setItemDelegate(new TTabbedLineDelegate({100}, false, m_infoList));
    QStringList lines;
    // Labels and values are paired by position, so the order here must follow that of
    // GetFileVersionStrings.
    static const char* const labels[12] = {"Filedescription", "Fileversion",    "Internal name", "Original filename",
                                           "Private build",   "Special build",  "Product name",  "Product version",
                                           "Copyright",       "Trademark",      "Companyname",   "Comments"};
    const std::array<QString, 12> values = GetFileVersionStrings(fileName);
    // The tab puts the value in the second column, at 100 or further right if a label needs more
    // room. An empty value still gets its labelled line.
    for (size_t i = 0; i < values.size(); ++i)
        lines << QLatin1String(labels[i]) + QStringLiteral(": \t") + values[i];
    SetLines(m_infoList, lines);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_infoList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void ShowSystemInformation(TSysInfoPrintHandler printHandler)
{
    // The dialog lives on the stack, which works because exec() does not return before it is
    // closed.
    TSysInfoDlg dialog;
    // Without a handler of its own the dialog prints through the installed print engine.
    dialog.SetPrintHandler(printHandler ? std::move(printHandler) : SystemInformationPrinter());
    dialog.exec();
}

#include "moc_SysInfoDlg.cpp"
