#pragma once

#include <QDialog>
#include <functional>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// A long path shortened for a status line: its first part, the replacement for the parts that do
// not fit, and as many of its last parts as fit in `maximum` characters (at least one). A path
// that fits, or has fewer than three delimiters, stays as it is.
QString ShortenPath(const QString& path, QChar delimiter, const QString& replacement, int maximum);

// The folder browser: a tree of the machine's folders under a title, a status line with the
// shortened path of the folder selected, and a help button while there is help to show.
class TBrowseFolder : public QDialog
{
    Q_OBJECT
public:
    explicit TBrowseFolder(QWidget* owner = nullptr);

    QString Title;
    // The initial folder, then the chosen one.
    QString Folder;
    // The folder selected while browsing.
    QString Selection;
    bool ShowStatusText = true;
    bool ShowHelpButton = true;
    bool HelpButtonEnabled = true;
    QString HelpCaption = QStringLiteral("Help");
    std::function<void()> OnHelp;

    QLabel* TitleLabel = nullptr;
    QTreeView* FolderTree = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // Shows the browser; true with the chosen folder in Folder.
    bool Execute();
    // Selects a folder as a click in the tree would.
    void SelectPath(const QString& path);

private:
    void SelectionChanged();

    QFileSystemModel* m_model = nullptr;
};

class TShowPath
{
public:
    // BrowseFolder with the title "Present path:".
    static bool SelectFolder(QString& path, const QString& helpTopic);
    // True with the chosen folder, ending in "/", in `path`. Cancel leaves the path as given,
    // made absolute.
    static bool BrowseFolder(QString& path, const QString& helpTopic, const QString& title);
};
