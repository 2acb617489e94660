#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Runs any band layout of the store by its report id: quick or detail, from the store or from the
// working copy the layout editor leaves in the program folder.
class TTestPrintForm : public QDialog
{
    Q_OBJECT
public:
    // Results of the two closing buttons.
    static constexpr int kPrintResult = 1;
    static constexpr int kPreviewResult = 6;

    explicit TTestPrintForm(QWidget* parent = nullptr);

    QLineEdit* ReportIdEdit = nullptr;
    QComboBox* TypeComboBox = nullptr;
    QCheckBox* TestCheckBox = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The band-entry flags chosen: 2 quick or 1 detail, plus 4 for the working copy.
    int Mode() const;

private:
    void CloseWith(int result);
};

// Shows the dialog; on Print or Preview answers true with the id, whether to preview and the mode.
bool ExecuteTestPrintDialog(QString& reportId, bool& preview, int& mode);
