#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <QDate>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

// "Serious error": shown when the forms engine fails. It tells the user that the data layer of the
// program is in an unsafe state, offers to quit or to go on, and shows and prints the details.
class TDCErrorMessageForm : public TUiDlgForm
{
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 173;
    static constexpr int kExpandedHeight = 316;
    // The modal result of Quit; Ignore rejects.
    static constexpr int kQuitResult = 3;

    explicit TDCErrorMessageForm(QWidget* owner = nullptr);

    // The engine error's text; shown as memo lines when the form is shown.
    void SetErrorText(const QString& text) { m_errorText = text; }
    const QString& ErrorText() const { return m_errorText; }
    // The detail lines of a text: everything up to and including the first ";" is dropped, the
    // rest is split at ";" (a text without ";" is one line).
    static QStringList DetailLines(const QString& text);

    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QPushButton* QuitButton() const { return m_quitButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QPushButton* InfoButton() const { return m_infoButton; }
    QPushButton* PrintButton() const { return m_printButton; }
    QPlainTextEdit* Memo() const { return m_memo; }

    // Writes the heading, the date, the version and the memo lines to the printer, one per line;
    // raises EInOutError when the printer cannot be opened.
    void PrintDetails(QPrinter& printer);

    // The printer dialog (false when cancelled), the end of the program and today's date; tests
    // replace them.
    std::function<bool(QPrinter&)> ChoosePrinter;
    std::function<void()> TerminateApplication;
    std::function<QDate()> Today;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void QuitButtonClick();
    void InfoButtonClick();
    void PrintButtonClick();
    QStringList PrintLines() const;

    QString m_errorText;
    QLabel* m_label1;
    QLabel* m_label2;
    QPushButton* m_quitButton;
    QPushButton* m_closeButton;
    QPushButton* m_infoButton;
    QPlainTextEdit* m_memo;
    QPushButton* m_printButton;
};

// Shows the dialog modally over the main window with the text (ShowSeriousError of the dialogs).
void ShowSeriousErrorForm(const QString& text);
// Screen cursors 1 to 3: the pointing, open-hand and closed-hand cursors.
void RegisterHandCursors();
