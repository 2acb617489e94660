#pragma once

#include "docgen/RichTextFormat.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QTextEdit;

// The small dialogs that every rich-text editor of the program offers: find, replace and the tab
// stops of a paragraph.

// OK and Cancel, wired to the dialog's accept and reject.
QDialogButtonBox* RichTextOkCancel(QDialog* dialog);
// A length in centimetres, two decimals, from 0 to the maximum.
QDoubleSpinBox* RichTextCmEdit(QWidget* parent, double maximum);

// "Find" and "Replace" on one editor; the last search is kept for "find next".
class TWpFindDialog : public QDialog
{
    Q_OBJECT
public:
    TWpFindDialog(QTextEdit* editor, bool replace, QWidget* parent = nullptr);

    QLineEdit* FindEdit = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* CaseBox = nullptr;

    // From the caret on; false when the text is not found again.
    static bool FindNext(QTextEdit* editor);
    static bool ReplaceAll(QTextEdit* editor, const QString& replacement);
    static void SetLastSearch(const QString& text, bool matchCase);

private:
    void Remember();
    QTextEdit* m_editor;
};

// "Tabs": the tab stops of the paragraph at the caret.
class TWpTabDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TWpTabDialog(QWidget* parent = nullptr);

    QListWidget* TabList = nullptr;
    QDoubleSpinBox* PositionEdit = nullptr;
    QComboBox* KindBox = nullptr;

    void AddTab(const vn::richtext::TRichTextTab& tab);
};
bool ExecuteWpTabDialog(QTextEdit* editor);

// The tab stops of the paragraphs the caret or selection touches, kept with the text and shown
// by the editor.
void SetRichTextTabs(QTextEdit* editor, const QVector<vn::richtext::TRichTextTab>& tabs);
// The name of a stored tab kind 1 to 4 ("Left", "Right", "Centre", "Decimal").
QString RichTextTabKindName(int kind);
