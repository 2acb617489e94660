#pragma once

#include <QDialog>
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
    const TZolReportExprEval* Expression() const { return m_expression.get(); }

    void SetCondition(const QString& condition);
    // The condition in stored form: built from the expression when the form holds one.
    QString Condition() const;
    void ConditionButtonClick();
    void LoopButtonClick();
    void ResetButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_descriptionLabel;
    QLineEdit* m_description;
    QLineEdit* m_condition;
    QLineEdit* m_loop;
    QCheckBox* m_removeIfEmpty;
    std::unique_ptr<TZolReportExprEval> m_expression;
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
