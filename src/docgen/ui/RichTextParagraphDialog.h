#pragma once

#include "docgen/RichTextWpStyles.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QTextBlockFormat;

// The paragraph settings of the editor: the paragraph style, the alignment, the indents and the
// space above and below, in millimetres. What is set here becomes the paragraph's own attributes.
class TRichTextParagraphDialog : public QDialog
{
    Q_OBJECT
public:
    TRichTextParagraphDialog(const TWPStyleCollection& styles, QWidget* parent = nullptr);

    void Load(const QTextBlockFormat& block);
    void Store(QTextBlockFormat& block) const;

    QComboBox* StyleComboBox() const { return m_style; }
    QComboBox* AlignmentComboBox() const { return m_alignment; }
    QDoubleSpinBox* IndentLeftEdit() const { return m_indentLeft; }

private:
    const TWPStyleCollection& m_styles;
    QComboBox* m_style;
    QComboBox* m_alignment;
    QDoubleSpinBox* m_indentLeft;
    QDoubleSpinBox* m_indentRight;
    QDoubleSpinBox* m_indentFirst;
    QDoubleSpinBox* m_spaceBefore;
    QDoubleSpinBox* m_spaceAfter;
};
