#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Spara i Tolmå": the name of a document before it is stored in the bureau's repository, beside
// the names already stored for the same work item.
class TBureauSaveFileDialog : public QDialog
{
    Q_OBJECT
public:
    TBureauSaveFileDialog(const QString& extension, const QStringList& existingNames, QWidget* parent = nullptr);

    QLineEdit* FileNameEdit = nullptr;
    QLabel* FileExtensionLabel = nullptr;
    QLabel* ExistingFileNamesLabel = nullptr;
    QListWidget* ExistingFileNamesListBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The chosen name: the edit's text, with the extension appended unless it already ends so.
    QString ChosenFileName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool NameIsValid() const;
    void OKButtonClick();
    void ListDoubleClicked();
};

// Shows the dialog for the work item of the two keys; the file name goes in and comes out. False
// when the user is not logged on, the bureau has no name lookup, or the user cancels.
bool ShowBureauSaveFileDialog(const QString& clientKey, const QString& secondKey, const QString& folder,
                              QString& fileName);
