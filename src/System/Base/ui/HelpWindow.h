#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

// The browser of the help window. It loads pages, pictures and style sheets only from inside the
// help folder, so a page cannot pull in other files of the machine.
class THelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    void SetHelpFolder(const QString& folder) { m_helpFolder = folder; }
    // The file a link or resource name leads to inside the help folder; empty when it leads out.
    QString FileInsideHelp(const QUrl& name) const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_helpFolder;
};

// The program's help window: one modeless window, reused for every page. Links to other pages of
// the help folder open in it; http and https links go to the web browser; other links do nothing.
// Help asked for from inside a modal dialog stays usable while the dialog is open.
class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The window, created on first use.
    static THelpWindow& Instance();
    // The window if it was created, else nullptr.
    static THelpWindow* Existing();

    void ShowPage(const QString& helpFolder, const QString& pageFile);
    // What a click on a link of the shown page does.
    void OpenLink(const QUrl& link);

    THelpBrowser* Browser() const { return m_browser; }
    const QString& HelpFolder() const { return m_helpFolder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THelpWindow();
    void UpdateTitle();
    void AttachToModal(QWidget* modal);
    void DetachFromModal();

    THelpBrowser* m_browser;
    QString m_helpFolder;
    QPointer<QWidget> m_modal;
};

// Makes the help system show its pages in the help window.
void InstallHelpWindow();
