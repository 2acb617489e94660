#include "System/Base/ui/SysInfoDlg.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/ZolMessages.h"
#include "platform/AtomicFile.h"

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

// Draws a line of tab-separated columns at fixed positions, on the selection colour when selected
// and the window colour otherwise; the first line in bold where asked.
class TTabbedLineDelegate : public QStyledItemDelegate
{
public:
    TTabbedLineDelegate(QList<int> tabStops, bool firstLineBold, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_tabStops(std::move(tabStops))
        , m_firstLineBold(firstLineBold)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont font = option.font;
        font.setBold(m_firstLineBold && index.row() == 0);
        painter->setFont(font);
        const QStringList columns = index.data().toString().split(u'\t');
        int x = option.rect.left() + 2;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                x = NextStop(x - option.rect.left()) + option.rect.left();
            painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, columns[i]);
            x += painter->fontMetrics().horizontalAdvance(columns[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 16);
    }

private:
    // The first tab stop right of x; past the given stops they repeat at the last distance.
    int NextStop(int x) const
    {
        int previous = 0;
        for (int stop : m_tabStops) {
            if (stop > x)
                return stop;
            previous = stop;
        }
        const int step = m_tabStops.size() > 1 ? m_tabStops.last() - m_tabStops[m_tabStops.size() - 2]
                                               : qMax(previous, 1);
        int stop = previous;
        while (stop <= x)
            stop += step;
        return stop;
    }

    QList<int> m_tabStops;
    bool m_firstLineBold;
};

// Tab stops every 80 dialog units (20 average characters) of the list's font.
QList<int> DialogUnitStops(const QWidget* list)
{
    const int step = list->fontMetrics().averageCharWidth() * 20;
    QList<int> stops;
    for (int i = 1; i <= 4; ++i)
        stops << step * i;
    return stops;
}

QListWidget* NewList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setUniformItemSizes(true);
    return list;
}

void SetLines(QListWidget* list, const QStringList& lines)
{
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
    m_components->setItemDelegate(new TTabbedLineDelegate(DialogUnitStops(m_components), false, m_components));
    m_resources->setItemDelegate(new TTabbedLineDelegate(DialogUnitStops(m_resources), false, m_resources));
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
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (m_pages->widget(page) == m_modules)
            FillModules();
        UpdateDetailBtn();
    });
}

void TSysInfoDlg::SetPrintHandler(TSysInfoPrintHandler handler)
{
    m_printHandler = std::move(handler);
    m_printBtn->setVisible(bool(m_printHandler));
}

void TSysInfoDlg::showEvent(QShowEvent* event)
{
    if (!m_filled) {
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
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(kHelpTopic);
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

void TSysInfoDlg::FillModules()
{
    if (m_modules->count() > 0)
        return;
    m_modules->addItem(QStringLiteral("Searching active modules. It can take some minutes..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_lists.Modules = QStringList{ModuleHeadingLine()} + ActiveModuleLines(m_readFacts(true).ProcessMaps);
    SetLines(m_modules, m_lists.Modules);
    UpdateDetailBtn();
}

void TSysInfoDlg::UpdateDetailBtn()
{
    m_detailBtn->setEnabled(m_pages->currentWidget() == m_modules && !m_modules->selectedItems().isEmpty());
}

void TSysInfoDlg::DetailBtnClick()
{
    const QListWidgetItem* item = m_modules->currentItem();
    if (m_modules->count() == 0 || !item)
        return;
    const QString line = item->text();
    TFileVerInfoDlg details(line.mid(line.lastIndexOf(u'\t') + 1), this);
    details.exec();
}

void TSysInfoDlg::PrintBtnClick()
{
    if (!m_printHandler)
        return;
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
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("SysInfo.txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveToFile(dialog.selectedFiles().constFirst());
}

bool TSysInfoDlg::SaveToFile(const QString& fileName)
{
    QString error;
    if (vn::WriteFileAtomically(fileName, m_lists.SavedText(windowTitle()).toUtf8(), -1, &error))
        return true;
    ShowMsg(TZOLMessageKind::Error, 0, QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
    return false;
}

TFileVerInfoDlg::TFileVerInfoDlg(const QString& fileName, QWidget* owner)
    : TUiDlgForm(owner)
    , m_infoList(NewList(QStringLiteral("infoList"), this))
{
    setWindowTitle(QStringLiteral("Versionfiledetails"));
    m_infoList->setItemDelegate(new TTabbedLineDelegate({100}, false, m_infoList));
    static const char* const labels[12] = {"Filedescription", "Fileversion",    "Internal name", "Original filename",
                                           "Private build",   "Special build",  "Product name",  "Product version",
                                           "Copyright",       "Trademark",      "Companyname",   "Comments"};
    const std::array<QString, 12> values = GetFileVersionStrings(fileName);
    for (size_t i = 0; i < values.size(); ++i)
        m_infoList->addItem(QLatin1String(labels[i]) + QStringLiteral(": \t") + values[i]);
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
    TSysInfoDlg dialog;
    dialog.SetPrintHandler(std::move(printHandler));
    dialog.exec();
}
