/*
 * Lets the user pick a folder from a tree and hands it back as an absolute path ending in a slash.
 * BrowseFolder normalises the caller's path, fills in the dialog's public fields and runs Execute,
 * which copies those fields to the widgets, so they must be set first. Each change of the tree's
 * current item goes through SelectionChanged, which updates Selection, the status line and the OK
 * button. Folder takes over Selection only on OK.
 */
#include "clientregister/ui/FolderDialogs.h"

#include "System/Base/HelpSystem.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kBrowseStatusLength = 35;

// Holds the topic for the help callback, which captures nothing and reads it when Help is clicked;
// each BrowseFolder call overwrites it.
QString& BrowseFolderHelpTopic()
{
    static QString topic;
    return topic;
}

} // namespace

// With a maximum of 20, "C:/alpha/beta/gamma/delta" (25) first becomes "C:/.../beta/gamma/delta"
// (23), then "C:/.../gamma/delta" (18), which fits.
QString ShortenPath(const QString& path, QChar delimiter, const QString& replacement, int maximum)
{
    if (path.size() <= maximum)
        return path;
    // A path of one folder and a file (two delimiters) has nothing between them to leave out.
    QStringList parts = path.split(delimiter);
    if (parts.size() < 4)
        return path;
    parts[1] = replacement;
    QString result = parts.join(delimiter);
    // Stopping at three parts keeps the first part, the replacement and the last part, so a long
    // last part can leave the result over the maximum.
    while (result.size() > maximum && parts.size() > 3) {
        parts.removeAt(2);
        result = parts.join(delimiter);
    }
    return result;
}

TBrowseFolder::TBrowseFolder(QWidget* owner) : QDialog(owner ? owner : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("BrowseFolder"));
    setWindowTitle(QStringLiteral("Choose folder"));
    auto* layout = new QVBoxLayout(this);
    TitleLabel = new QLabel(this);
    layout->addWidget(TitleLabel);
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    FolderTree = new QTreeView(this);
    FolderTree->setObjectName(QStringLiteral("FolderTree"));
    FolderTree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        FolderTree->hideColumn(column);
    FolderTree->header()->hide();
    layout->addWidget(FolderTree, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(StatusLabel);
    auto* buttons = new QHBoxLayout;
    HelpButton = new QPushButton(this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    OKButton->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    resize(360, 420);
    // The view gets this selection model from setModel, so connect after it; setting another model
    // later would lose the connection.
    connect(FolderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TBrowseFolder::SelectionChanged);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        Folder = Selection;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
}

void TBrowseFolder::SelectPath(const QString& path)
{
    const QModelIndex index = m_model->index(path);
    if (!index.isValid())
        return;
    // Changing the current index emits currentChanged, so SelectionChanged runs without a direct
    // call.
    FolderTree->setCurrentIndex(index);
    FolderTree->scrollTo(index);
}

void TBrowseFolder::SelectionChanged()
{
    const QModelIndex index = FolderTree->currentIndex();
    // Selection keeps the full path; only the label text is shortened.
    Selection = index.isValid() ? m_model->filePath(index) : QString();
    if (ShowStatusText)
        StatusLabel->setText(ShortenPath(Selection, u'/', QStringLiteral("..."), kBrowseStatusLength));
    OKButton->setEnabled(index.isValid() && m_model->isDir(index));
}

bool TBrowseFolder::Execute()
{
    TitleLabel->setText(Title);
    HelpButton->setText(HelpCaption);
    HelpButton->setVisible(ShowHelpButton);
    HelpButton->setEnabled(HelpButtonEnabled);
    StatusLabel->setVisible(ShowStatusText);
    // QDir takes an empty path as the current directory, hence the separate empty test. With no
    // initial selection, OK stays disabled until a folder is picked.
    if (!Folder.isEmpty() && QDir(Folder).exists())
        SelectPath(Folder);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

bool TShowPath::SelectFolder(QString& path, const QString& helpTopic)
{
    return BrowseFolder(path, helpTopic, QStringLiteral("Present path:"));
}

bool TShowPath::BrowseFolder(QString& path, const QString& helpTopic, const QString& title)
{
    if (!path.isEmpty())
        path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // The length test keeps a lone "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    BrowseFolderHelpTopic() = helpTopic;
    TBrowseFolder browser;
    browser.Folder = path;
    browser.Title = title;
    browser.ShowHelpButton = !helpTopic.isEmpty();
    browser.OnHelp = [] { THelpSystem::ShowTopic(BrowseFolderHelpTopic()); };
    if (!browser.Execute())
        return false;
    // A root such as "C:/" already ends in a slash and gets no second one; "C:/data" becomes
    // "C:/data/".
    path = browser.Folder.endsWith(u'/') ? browser.Folder : browser.Folder + u'/';
    return true;
}

#include "moc_FolderDialogs.cpp"
