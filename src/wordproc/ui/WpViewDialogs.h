#pragma once

#include "docgen/RtfDocument.h"
#include "docgen/ui/RichTextDialogs.h"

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

// "Table": a new table of so many rows and columns at the caret.
bool ExecuteWpTableDialog(QTextEdit* editor);

// A JPEG, PNG or BMP file as a picture at the caret, sized by its resolution; any other file is
// refused with message 1266.
bool WpInsertPictureFile(QTextEdit* editor, const QString& fileName);
bool ExecuteWpInsertPictureDialog(QTextEdit* editor);
