#pragma once

#include <QDialog>
#include <memory>
#include <vector>

class IGroupRoot;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TGridManager;
class TVnColumn;
class TVnGroupColumn;
struct TbcEditTableRefPeriod;

// The help topic of the worksheet's column dialogs.
extern const char* const kColumnHelpTopic;

// A dialog that answers F1 (without shift keys) with its help topic, whether or not it shows a
// help button.
class THelpDialog : public QDialog
{
    Q_OBJECT
public:
    THelpDialog(QWidget* parent, const QString& helpTopic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_helpTopic;
};

// "Lägg till kolumn": new columns for companies of the group, or one column of the user's own,
// in the group column of a chosen kind.
class TNewColumnForm : public THelpDialog
{
    Q_OBJECT
public:
    // Preselected is the entry of the group list to start on (-1 for none).
    TNewColumnForm(TGridManager& manager, int preselected, QWidget* parent = nullptr);

    // The group-part position an entry of the group list stands for (position 2 is not offered).
    static int EntryPosition(int entry) { return entry < 2 ? entry : entry + 1; }
    // The new columns, in list order, of the kind of the chosen group.
    std::vector<std::unique_ptr<TVnColumn>> Columns() const;

    QComboBox* GroupComboBox() const { return m_groups; }
    QListWidget* AvailableList() const { return m_available; }
    QListWidget* SelectedList() const { return m_selected; }
    QRadioButton* OwnColumnRadio() const { return m_own; }
    QLineEdit* CaptionEdit() const { return m_caption; }
    QLineEdit* TextEdit() const { return m_text; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QWidget* BuildCompanyPage();
    void GroupChosen();
    void ModeChanged();
    void Move(QListWidget* from, QListWidget* to, bool all);
    void UpdateButtons();
    int ChosenKind() const;

    TGridManager& m_manager;
    QComboBox* m_groups = nullptr;
    QRadioButton* m_company = nullptr;
    QRadioButton* m_own = nullptr;
    QListWidget* m_available = nullptr;
    QListWidget* m_selected = nullptr;
    QList<QPushButton*> m_moveButtons;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

// "Ändra kolumn": an inner column's caption, text and company, with the texts and comments of its
// group column.
class TEditColumnForm : public THelpDialog
{
    Q_OBJECT
public:
    TEditColumnForm(TVnColumn& column, TGridManager& manager, QWidget* parent = nullptr);

    // Writes the texts back into the column and its group column.
    void Apply();
    // The column keeps the id it had when the dialog opened.
    void RestoreId();

    QComboBox* CompanyComboBox() const { return m_companies; }
    QLabel* CompanyLabel() const { return m_companyLabel; }
    QLineEdit* CaptionEdit() const { return m_caption; }
    QLineEdit* TextEdit() const { return m_text; }
    QLineEdit* GroupHeaderEdit() const { return m_groupHeader; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void FillCompanies();
    void CompanyChosen(int index);

    TVnColumn& m_column;
    TGridManager& m_manager;
    TVnGroupColumn* m_group = nullptr;
    QString m_oldId;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_groupText = nullptr;
    QLineEdit* m_groupHeader = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    QLabel* m_companyLabel = nullptr;
    QComboBox* m_companies = nullptr;
    QPushButton* m_ok = nullptr;
};

// "Ändra kolumngrupp": a collapsed group's caption, text, group header and comments.
class TEditSumColumnForm : public THelpDialog
{
    Q_OBJECT
public:
    explicit TEditSumColumnForm(TVnGroupColumn& column, QWidget* parent = nullptr);
    void Apply();
    QPushButton* OkButton() const { return m_ok; }

private:
    TVnGroupColumn& m_column;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_groupHeader = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    QPushButton* m_ok = nullptr;
};

// "Ändra kolumn" of the company-sum column and of total column 0: caption and text.
class TEditGeneralColumnForm : public THelpDialog
{
    Q_OBJECT
public:
    explicit TEditGeneralColumnForm(TVnColumn& column, QWidget* parent = nullptr);
    void Apply();

private:
    TVnColumn& m_column;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_text = nullptr;
};

// "Totalkolumn": caption, text and period of a reference-period column.
class TEditPeriodColumnForm : public THelpDialog
{
    Q_OBJECT
public:
    explicit TEditPeriodColumnForm(TbcEditTableRefPeriod& record, QWidget* parent = nullptr);
    void Apply();

    QLineEdit* CaptionEdit() const { return m_caption; }
    QLineEdit* PeriodEdit() const { return m_period; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Checks and normalises a non-empty period; false (with the period selected) when it is wrong.
    bool LeavePeriod();
    void Confirm();

    TbcEditTableRefPeriod& m_record;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_period = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_periodTyped = false;
};

// "Kolumnkommentar": the comment lines of a column group.
class TColumnCommentForm : public QDialog
{
    Q_OBJECT
public:
    explicit TColumnCommentForm(TVnColumn& column, QWidget* parent = nullptr);
    void Apply();
    QPlainTextEdit* Memo() const { return m_memo; }

private:
    void Save();

    TVnColumn& m_column;
    QPlainTextEdit* m_memo = nullptr;
};

// The entry functions: each shows its dialog modally and, when the user confirms, writes the
// results back. They answer whether the user confirmed.
bool NewColumnDialog(TGridManager& manager, std::vector<std::unique_ptr<TVnColumn>>& columns, int preselected);
bool EditColumnDialog(TVnColumn& column, TGridManager& manager);
bool EditGroupColumnDialog(IGroupRoot* root, TVnGroupColumn& column);
bool EditGeneralColumnDialog(TVnColumn& column);
bool EditTotalColumn(TbcEditTableRefPeriod& record);
// The comments of a column group, or of a cash-flow adjustment column.
bool EditColumnCommentDialog(TVnColumn& column);
