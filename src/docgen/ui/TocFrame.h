#pragma once

#include "docgen/ui/IdBaseFrame.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class TTkXMLStyleManager;
class TTreeNodeData;
class TTreeNodeTOCData;
struct TFrameParameters;

// The table of contents: levels and the styles it is built from, the styles of its entries, the
// page numbers and a preview of nine or fewer lines.
class TTOCFrame : public TIdBaseFrame
{
    Q_OBJECT

public:
    explicit TTOCFrame(QWidget* owner = nullptr);

    void Load(TTreeNodeTOCData* node, const TTkXMLStyleManager* styles);
    // Writes the values only: no new version, the flag stays, nothing is reported.
    void SaveNode() override;
    // The preview's text.
    QString PreviewRtf() const;
    // The proposed build style of a level without a stored one.
    QString BuildStyle(int level) const;

    QSpinBox* LevelsEdit() const { return m_levels; }
    QCheckBox* IndexMarksBox() const { return m_indexMarks; }
    QCheckBox* SourceStylesBox() const { return m_sourceStyles; }
    QCheckBox* RightAlignBox() const { return m_rightAlign; }
    QCheckBox* LeaderBox() const { return m_leader; }
    QCheckBox* PageNumbersBox() const { return m_pageNumbers; }
    QRadioButton* SameStyleButton() const { return m_sameStyle; }
    QRadioButton* DifferentStyleButton() const { return m_differentStyle; }
    QComboBox* StyleList() const { return m_styleList; }
    QTableWidget* BuildGrid() const { return m_buildGrid; }
    QTableWidget* EntryGrid() const { return m_entryGrid; }
    QTextEdit* Preview() const { return m_preview; }
    // The enabling rules the idle update applies.
    void UpdateEnabled();

private:
    void SetRowStyle(QTableWidget* grid, int row, const QString& style);
    QString RowStyle(const QTableWidget* grid, int row) const;
    void ResizeBuildGrid();
    void UpdateStyleList();
    void UpdatePreview();

    TTreeNodeTOCData* m_node = nullptr;
    QStringList m_styleNames;
    QTextEdit* m_preview;
    QTableWidget* m_buildGrid;
    QRadioButton* m_sameStyle;
    QComboBox* m_styleList;
    QRadioButton* m_differentStyle;
    QTableWidget* m_entryGrid;
    QSpinBox* m_levels;
    QCheckBox* m_indexMarks;
    QCheckBox* m_sourceStyles;
    QCheckBox* m_rightAlign;
    QCheckBox* m_leader;
    QCheckBox* m_pageNumbers;
};

TIdBaseFrame* CreateTocFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
