#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TConditionExprEdit;
class TZolReportExprEval;

// The settings every group, text and table node shares: page break, sum resets, condition,
// loop, "Remove if nothing in fields" and the kinds the node is left out of.
class TNodeSettingsFrame : public QWidget
{
    Q_OBJECT

public:
    struct TData
    {
        bool StartPageBreak = false;
        bool ResetSums = true;
        bool ResetSubtotalOnly = false;
        int PageBreakMode = 1; // 0 no page break here, 1 allowed, 2 fixed by an ancestor
        QString Condition;     // addresses as descriptions
        QString LoopReference;
        bool AnythingInFields = false;
        QString ExcludedKinds;
    };

    explicit TNodeSettingsFrame(QWidget* parent = nullptr);
    ~TNodeSettingsFrame() override;

    // options: bits 0-7 show the page-break panel, 8-15 the option byte that decides how
    // "No pagebreak" is offered, 16-23 show the template panel.
    void Load(const TData& data, const QStringList& documentKinds, unsigned options);
    void Read(TData& data) const;
    std::function<void()> OnChange;

    QWidget* PageBreakPanel() const { return m_pageBreakPanel; }
    QWidget* TemplatePanel() const { return m_templatePanel; }
    QCheckBox* StartPageBreakBox() const { return m_startPageBreak; }
    QCheckBox* ResetSumsBox() const { return m_resetSums; }
    QCheckBox* ResetSubtotalBox() const { return m_resetSubtotal; }
    QCheckBox* NoPageBreakBox() const { return m_noPageBreak; }
    QLineEdit* ConditionEdit() const { return m_condition; }
    QLineEdit* LoopEdit() const { return m_loop; }
    QCheckBox* AnythingInFieldsBox() const { return m_anythingInFields; }
    QLineEdit* ExcludedKindsEdit() const { return m_excludedKinds; }
    const TZolReportExprEval* Expression() const;

    void ConditionButtonClick();
    void LoopButtonClick();
    void ExcludedKindsButtonClick();

private:
    void Changed();
    void ApplySubtotalRule();

    QStringList m_documentKinds;
    int m_pageBreakMode = 1;
    bool m_loading = false;
    TConditionExprEdit* m_conditionEdit = nullptr;
    QWidget* m_pageBreakPanel;
    QCheckBox* m_startPageBreak;
    QCheckBox* m_resetSums;
    QCheckBox* m_resetSubtotal;
    QCheckBox* m_noPageBreak;
    QWidget* m_templatePanel;
    QLineEdit* m_condition;
    QLineEdit* m_loop;
    QCheckBox* m_anythingInFields;
    QLineEdit* m_excludedKinds;
};

// The modal "Node settings" with the page-break panel shown; OK writes the record back.
class TNodeSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNodeSettingsForm(QWidget* parent = nullptr);
    TNodeSettingsFrame* Frame() const { return m_frame; }

private:
    TNodeSettingsFrame* m_frame;
};

bool ShowNodeSettingsDialog(TNodeSettingsFrame::TData& data, const QStringList& documentKinds, bool templateMode,
                            int optionByte);
