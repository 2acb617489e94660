/*
 * Asks for a report id, a kind of layout and whether to use the working copy, and turns the
 * answers into the values needed to run that layout. Print and Preview both close through
 * CloseWith, which refuses incomplete input. ExecuteTestPrintDialog then tells the buttons apart
 * by the result code and reads the widgets.
 */
#include "reports/group/TestPrintForm.h"

#include "reports/ForestManager.h"
#include "reports/ForestReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTestPrintForm::TTestPrintForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print"));
    ReportIdEdit = new QLineEdit(this);
    TypeComboBox = new QComboBox(this);
    TypeComboBox->addItems({QStringLiteral("Quick report"), QStringLiteral("Detail report")});
    TypeComboBox->setCurrentIndex(1);
    TestCheckBox = new QCheckBox(QStringLiteral("T&est printout"), this);
    TestCheckBox->setChecked(true);
    PrintButton = new QPushButton(QStringLiteral("&Print"), this);
    PreviewButton = new QPushButton(QStringLiteral("Pr&eview"), this);
    PreviewButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Report id:"), ReportIdEdit);
    fields->addRow(QStringLiteral("&Type of report:"), TypeComboBox);
    fields->addRow(QString(), TestCheckBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {PrintButton, PreviewButton, CancelButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(PrintButton, &QPushButton::clicked, this, [this] { CloseWith(kPrintResult); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { CloseWith(kPreviewResult); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TTestPrintForm::Mode() const
{
    // The preset state, detail with the working copy, gives 1 + 4 = 5; quick from the store gives
    // 2. An index of -1 would count as detail here, but CloseWith does not let the dialog finish
    // with it.
    const int kind = TypeComboBox->currentIndex() == 0 ? kForeFlagQuick : kForeFlagDetail;
    return kind + (TestCheckBox->isChecked() ? kForeFlagWorkingCopy : 0);
}

// Without an id only the working copy can run, and a kind must be chosen.
void TTestPrintForm::CloseWith(int result)
{
    // The dialog stays open without a message when the input is incomplete. The id is not trimmed,
    // so blanks count as an id.
    if ((ReportIdEdit->text().isEmpty() && !TestCheckBox->isChecked()) || TypeComboBox->currentIndex() < 0)
        return;
    done(result);
}

bool ExecuteTestPrintDialog(QString& reportId, bool& preview, int& mode)
{
    TTestPrintForm form;
    const int result = form.exec();
    // Cancel and Escape end with 0, which is neither code, and the caller's variables keep their
    // values.
    if (result != TTestPrintForm::kPrintResult && result != TTestPrintForm::kPreviewResult)
        return false;
    reportId = form.ReportIdEdit->text();
    preview = result == TTestPrintForm::kPreviewResult;
    mode = form.Mode();
    return true;
}

#include "moc_TestPrintForm.cpp"
