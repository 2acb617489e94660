#pragma once

#include "docgen/RtfDocument.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTextEdit;

// The word-processor view's own small dialogs.

// "Page setup": paper, orientation, margins and the header and footer distances of the first
// section, in centimetres.
class TWpPageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TWpPageSetupDialog(QWidget* parent = nullptr);
    void Load(const TRtfPageSetup& page);
    void Store(TRtfPageSetup& page) const;

    QComboBox* PaperBox = nullptr;
    QComboBox* OrientationBox = nullptr;
    // Left, right, top, bottom, header, footer.
    QDoubleSpinBox* Edits[6] = {};
};
// True when OK was chosen; the sections then carry the page (one is made when there is none).
bool ExecuteWpPageSetupDialog(QWidget* parent, std::vector<TRtfSection>& sections);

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
};
bool ExecuteWpTabDialog(QTextEdit* editor);

// "Table": a new table of so many rows and columns at the caret.
bool ExecuteWpTableDialog(QTextEdit* editor);

// A JPEG, PNG or BMP file as a picture at the caret, sized by its resolution; any other file is
// refused with message 1266.
bool WpInsertPictureFile(QTextEdit* editor, const QString& fileName);
bool ExecuteWpInsertPictureDialog(QTextEdit* editor);
