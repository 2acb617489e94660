#pragma once

#include <QDialog>
#include <QObject>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TFieldSettingFrame;
class TZolReportExprEval;

// "Section settings": description, condition, loop reference and "Remove if nothing in fields"
// of a section. A non-empty condition over common addresses only (or over none) is edited as an
// expression with its bindings; any other as plain text.
bool ExecuteSectionSettingDialog(bool& removeIfEmpty, QString& description, QString& condition, bool showDescription,
                                 QString& loopReference);
// The same without the description.
// An edit with its small "..." button on its right, as the setting dialogs and frames lay them out.
QHBoxLayout* SectionDialogRowWithButton(QLineEdit* edit, QPushButton* button);

bool ExecuteConditionDialog(bool& removeIfEmpty, QString& condition, QString& loopReference);
// "Field data": one address, given and returned as its description.
bool ExecuteSectionFieldDialog(QString& addressDescription);

// The condition edit of the section, node and column settings. A condition over common addresses
// only (or over none) is held as an expression with its bindings: typing is then refused, and
// cut, copy and paste move the expression itself through the clipboard. Any other condition is
// plain text. Conditions go in and out in description form.
class TConditionExprEdit : public QObject
{
public:
    explicit TConditionExprEdit(QLineEdit* edit);
    ~TConditionExprEdit() override;

    void SetCondition(const QString& condition);
    QString Condition() const;
    // "...": the expression dialog on the expression (an empty edit starts one), else the field
    // dialog on the selected text; true when the condition changed.
    bool ButtonClick();
    // Drops the expression and empties the edit.
    void Reset();
    const TZolReportExprEval* Expression() const { return m_expression.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    std::unique_ptr<TZolReportExprEval> m_expression;
};

class TSectionSettingForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSectionSettingForm(bool showDescription, QWidget* parent = nullptr);
    ~TSectionSettingForm() override;

    QLineEdit* DescriptionEdit() const { return m_description; }
    QLineEdit* ConditionEdit() const { return m_condition; }
    QLineEdit* LoopEdit() const { return m_loop; }
    QCheckBox* RemoveIfEmptyCheckBox() const { return m_removeIfEmpty; }
    const TZolReportExprEval* Expression() const { return m_conditionEdit->Expression(); }

    void SetCondition(const QString& condition) { m_conditionEdit->SetCondition(condition); }
    // The condition in stored form: built from the expression when the form holds one.
    QString Condition() const { return m_conditionEdit->Condition(); }
    void ConditionButtonClick();
    void LoopButtonClick();
    void ResetButtonClick();

private:
    QLabel* m_descriptionLabel;
    QLineEdit* m_description;
    QLineEdit* m_condition;
    QLineEdit* m_loop;
    QCheckBox* m_removeIfEmpty;
    TConditionExprEdit* m_conditionEdit;
};

class TSectionFieldForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSectionFieldForm(QWidget* parent = nullptr);
    TFieldSettingFrame* AddressFrame() const { return m_address; }

private:
    TFieldSettingFrame* m_address;
};
