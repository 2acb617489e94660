#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <functional>
#include <vector>

class IAccountLinkRow;
class QLabel;
class QListWidget;
class QPushButton;

// The row picker shown when an account is linked to a row or reclassified.
class TLstBoxForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TLstBoxForm(QWidget* owner = nullptr);

    QLabel* CaptionPanel() const { return m_captionPanel; }
    QListWidget* ListBox() const { return m_listBox; }
    QPushButton* ActionButton() const { return m_action; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The rows shown, not owned.
    void SetRows(const std::vector<IAccountLinkRow*>& rows);
    const std::vector<IAccountLinkRow*>& Rows() const { return m_rows; }
    // The text a row is shown with: its caption, or a stand-in by its row type when it has none.
    static QString RowText(const IAccountLinkRow& row);

private:
    QLabel* m_captionPanel;
    QListWidget* m_listBox;
    QPushButton* m_action;
    QPushButton* m_cancel;
    std::vector<IAccountLinkRow*> m_rows;
};

// Lets the user pick one of the rows; the chosen row, or null when cancelled.
IAccountLinkRow* ShowAccountLinkDialog(const QString& caption, const QString& accountText, bool reclassify,
                                       const std::vector<IAccountLinkRow*>& rows, QWidget* owner = nullptr);

// Called with the dialog once it is shown (tests answer it through this).
void SetAccountLinkDialogObserver(std::function<void(TLstBoxForm& dialog)> observer);
