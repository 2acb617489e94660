#pragma once

#include "System/Base/ZolMessages.h"
#include "System/Base/ui/UiDlgForm.h"

#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Splits a message caption ("Vantrel   F0823  [433]") into its location tag ("F0823") and the
// bracketed number ("[433]", empty when there is none).
void ParseMessageCaption(const QString& caption, QString& tag, QString& bracketNumber);

// The program's own message and question dialogs. A message shows its text in a read-only memo
// (and its detail under "Action:" in the Ex forms), the location tag under the icon, an optional
// "don't show again" check box and centred buttons.
class TBaseMsgDlgForm : public TUiDlgForm
{
    Q_OBJECT
public:
    enum TDialogKind { dkQuestion = 0, dkMessage = 1, dkWarning = 2, dkInformation = 3 };

    TBaseMsgDlgForm(bool withDetail, QWidget* owner = nullptr);

    // Sets the dialog up for one message; the caption is the one built by the message service.
    void Setup(TDialogKind kind, const QString& caption, const QString& text, const QString& detail, bool ticked,
               bool offer, const QString& helpTopic);

    virtual void SetMainText(const QString& text);
    virtual void SetDetailText(const QString& text);
    virtual QPoint IconPosition() const { return {8, 8}; }
    virtual QString KindCaption() const;
    virtual void AdjustOnShow() {}
    virtual void LoadIcon();
    virtual void LayOutButtons() {}
    virtual void SetCaption(const QString& caption);
    virtual void Print();
    virtual bool CanPrint() const;

    bool Ticked() const { return m_ticked; }
    const QString& LocationTag() const { return m_tag; }
    const QString& BracketNumber() const { return m_bracketNumber; }
    TDialogKind DialogKind() const { return m_kind; }
    // Height of one memo line: the font's height plus its external leading.
    int LineHeight() const;
    // The visible buttons, left to right.
    std::vector<QPushButton*> VisibleButtons() const;
    QPlainTextEdit* TextMemo() const { return m_textMemo; }
    QPlainTextEdit* DetailMemo() const { return m_detailMemo; }
    QCheckBox* CheckBox() const { return m_checkBox; }
    QLabel* TagLabel() const { return m_tagLabel; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QPushButton* AddButton(const QString& text, int modalResult);
    void CentreButtons();
    // Grows a memo to show all its lines; the controls below it and the form move down.
    void GrowMemo(QPlainTextEdit* memo);
    void ShowHelp();

    QString m_helpTopic;
    std::vector<QPushButton*> m_buttons;

private:
    void BuildControls(bool withDetail);
    void MoveBelow(int y, int dy);

    QString m_mainText;
    QString m_detailText;
    TDialogKind m_kind = dkMessage;
    QString m_kindCaption;
    QString m_tag;
    QString m_bracketNumber;
    QString m_fullCaption;
    bool m_offer = false;
    bool m_ticked = false;
    bool m_grown = false;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_tagLabel = nullptr;
    QPlainTextEdit* m_textMemo = nullptr;
    QLabel* m_actionLabel = nullptr;
    QPlainTextEdit* m_detailMemo = nullptr;
    QCheckBox* m_checkBox = nullptr;
};

// Error, warning and information messages: Close, Print and Help.
class TMsgDlgForm : public TBaseMsgDlgForm
{
    Q_OBJECT
public:
    explicit TMsgDlgForm(QWidget* owner = nullptr, bool withDetail = false);
    void LayOutButtons() override;
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* HelpButton() const { return m_help; }

private:
    QPushButton* m_close;
    QPushButton* m_print;
    QPushButton* m_help;
};

class TMsgDlgExForm : public TMsgDlgForm
{
    Q_OBJECT
public:
    explicit TMsgDlgExForm(QWidget* owner = nullptr) : TMsgDlgForm(owner, true) {}
};

// Questions: the buttons of the buttons kind, the default button focused, Help when a topic is set.
class TQuestionDlgForm : public TBaseMsgDlgForm
{
    Q_OBJECT
public:
    explicit TQuestionDlgForm(QWidget* owner = nullptr, bool withDetail = false);
    // Default button 1 Yes, 2 No, 3 OK, 4 Cancel; 0 keeps the form's own.
    void SetButtons(TZOLQuestionButtons buttons, int defaultButton);
    void LayOutButtons() override;
    QString KindCaption() const override;
    void LoadIcon() override;
    void SetCaption(const QString& caption) override;
    void reject() override;
    QPushButton* Button(int modalResult) const;
    QPushButton* HelpButton() const { return m_help; }

private:
    TZOLQuestionButtons m_buttonsKind = TZOLQuestionButtons::YesNo;
    int m_defaultButton = 0;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_help;
};

class TQuestionDlgExForm : public TQuestionDlgForm
{
    Q_OBJECT
public:
    explicit TQuestionDlgExForm(QWidget* owner = nullptr) : TQuestionDlgForm(owner, true) {}
};
