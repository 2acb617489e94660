#pragma once

#include "framework/ui/ProtoMonitor.h"

class QAction;
class QMenu;
class QTextBrowser;
class TProtoInfoDocument;

// Request codes of the info document's notifications (platform request message, record kind 11).
constexpr std::uint16_t kInfoSetText = 5193;
constexpr std::uint16_t kInfoHasText = 5195;
constexpr std::uint16_t kInfoPrint = 5196;
// Edit commands of the main window that reach the focused window.
constexpr std::uint16_t kCommandEditCopy = 5243;

// Shows an information text (document type 11) read-only, with its web addresses as links that
// open in the desktop's browser, and a context menu to copy and select. The text arrives through
// the set-text notification; the document learns whether the window now holds any text.
class TInfoMonitor : public TProtoMonitor
{
    Q_OBJECT
public:
    // Free-standing: a sizeable, maximised window of its own.
    TInfoMonitor(QWidget* owner, TProtoGroup* document);
    // Docked into host.
    TInfoMonitor(QWidget* owner, TProtoGroup* document, QWidget* host);

    QTextBrowser* TextControl() const { return m_text; }
    QMenu* ContextMenu() const { return m_menu; }
    QAction* PrintMenu() const { return m_printMenu; }
    QAction* CopyMenu() const { return m_copyMenu; }
    QAction* SelectAllMenu() const { return m_selectAllMenu; }
    TProtoInfoDocument* Document() const;

    // Clears the control and shows the text with its addresses as links.
    void SetText(const QString& text);
    // Opens the menu at a global position, "&Copy" enabled only over a selection.
    void ShowContextMenu(const QPoint& globalPosition);

    void WndProc(TMessage& message) override;
    int MonitorClass() override { return 11; }
    int Exec(QWidget* ownerWindow) override;

    // The web, mail and file addresses of a text, and where each leads ("www." reads as http).
    struct TTextLink
    {
        qsizetype Start = 0;
        qsizetype Length = 0;
        QString Target;
    };
    static QList<TTextLink> DetectLinks(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build(TProtoGroup* document);
    // The whole text to the info document's print.
    void PrintText();
    bool HandleNotification(TMessage& message);
    void OpenLink(const QUrl& url);

    QTextBrowser* m_text = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_printMenu = nullptr;
    QAction* m_copyMenu = nullptr;
    QAction* m_selectAllMenu = nullptr;
};

// Registers the window as the monitor of info documents.
void RegisterInfoMonitor();
