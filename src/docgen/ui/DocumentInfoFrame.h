#pragma once

#include "docgen/ui/IdBaseFrame.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDGDPageSettingsFrame;
class TTreeNodeData;
class TTreeNodeDocumentInfoData;
struct TFrameParameters;

// The three-state "No pagebreak" box: checked for mode 0, unchecked for 1, greyed and disabled
// for a mode fixed by an ancestor. Visible for option byte 0, or 2 with mode 0.
void LoadNoPageBreakBox(QCheckBox* box, int optionByte, int pageBreakMode);
// The mode the box stands for: 0 checked, 1 unchecked, the given mode while greyed.
int ReadNoPageBreakBox(const QCheckBox* box, int pageBreakMode);

// The root of a generator document: title, comment, kinds, compile events, help topic, XBRL
// value definitions and the document's page.
class TDocumentInfoFrame : public TIdBaseFrame
{
    Q_OBJECT

public:
    explicit TDocumentInfoFrame(QWidget* owner = nullptr);

    void Load(TTreeNodeDocumentInfoData* node, int optionByte);
    bool GetModified() const override;
    void SetModified(bool value) override;
    void SaveNode() override;
    void SelectXbrlElementClick();

    QLineEdit* TitleEdit() const { return m_title; }
    QPlainTextEdit* CommentMemo() const { return m_comment; }
    QLineEdit* PreCompileEdit() const { return m_preCompile; }
    QLineEdit* PostCompileEdit() const { return m_postCompile; }
    QPlainTextEdit* KindsMemo() const { return m_kinds; }
    QLineEdit* HelpTopicEdit() const { return m_helpTopic; }
    QPushButton* XbrlButton() const { return m_xbrlButton; }
    QWidget* TemplatePanel() const { return m_templatePanel; }
    QWidget* CommentPanel() const { return m_commentPanel; }
    TDGDPageSettingsFrame* PageSettings() const { return m_pageSettings; }
    QCheckBox* NoPageBreakBox() const { return m_noPageBreak; }

private:
    TTreeNodeDocumentInfoData* m_node = nullptr;
    QLineEdit* m_title;
    QWidget* m_commentPanel;
    QPlainTextEdit* m_comment;
    QWidget* m_templatePanel;
    QLineEdit* m_preCompile;
    QLineEdit* m_postCompile;
    QPlainTextEdit* m_kinds;
    QLineEdit* m_helpTopic;
    QPushButton* m_xbrlButton;
    TDGDPageSettingsFrame* m_pageSettings;
    QCheckBox* m_noPageBreak;
};

// "Excluded document kinds": picks the kinds a node is left out of.
class TExcludedDocumentKindsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExcludedDocumentKindsForm(QWidget* parent = nullptr);
    QListWidget* KindsList() const { return m_list; }
    QPushButton* NoExcludedButton() const { return m_noExcluded; }

private:
    QListWidget* m_list;
    QPushButton* m_noExcluded;
};

// OK gives the selected kinds in list order, "No excluded" none; Cancel answers false.
bool ShowExcludedKindsDialog(QString& commaText, const QStringList& kinds);

TIdBaseFrame* CreateDocumentInfoFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
