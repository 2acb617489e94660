/*
 * Puts the update question to the user and stores what follows from the answer. The dialog only
 * reports its result code and the state of the check box; AskUpdateQuestion runs it modally and
 * does the writing to the settings. The application name has to be set before the dialog is shown,
 * since the text is composed at that moment.
 */
#include "shell/UpdateQuestionDlg.h"

#include "System/Base/ZolMessages.h"
#include "shell/update/UpdateSettings.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Counts whole days from 30 December 1899, so 1 January 1900 gives 2 and 1 January 2000 gives
// 36526.
int UpdateQuestionToday()
{
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

TCheckUpdateQuestionDlg::TCheckUpdateQuestionDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CheckUpdateQuestionDlg"));
    setWindowTitle(QStringLiteral("Update question"));
    auto* layout = new QVBoxLayout(this);
    UpdateQuestionLabel = new QLabel(QStringLiteral("Do you want to check for updates on your application? \nThis will "
                                                    "connect you to the internet if you are not already connected."),
                                     this);
    layout->addWidget(UpdateQuestionLabel);
    DontAskAgainCheckBox = new QCheckBox(QStringLiteral("&Don't ask me again"), this);
    layout->addWidget(DontAskAgainCheckBox);
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    yes->setObjectName(QStringLiteral("YesButton"));
    no->setObjectName(QStringLiteral("NoButton"));
    yes->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    // Yes and No end with their own codes, so that AskUpdateQuestion can tell No from Escape.
    connect(yes, &QPushButton::clicked, this, [this] { done(kMrYes); });
    connect(no, &QPushButton::clicked, this, [this] { done(kMrNo); });
    // The clicked signal comes from user action only; calling setChecked in code would leave
    // m_askAgain as it was.
    connect(DontAskAgainCheckBox, &QCheckBox::clicked, this,
            [this] { m_askAgain = !DontAskAgainCheckBox->isChecked(); });
}

void TCheckUpdateQuestionDlg::showEvent(QShowEvent* event)
{
    if (!m_applicationName.isEmpty())
        UpdateQuestionLabel->setText(QStringLiteral("Do you want to check for updates on %1?\nThis will connect you to "
                                                    "the internet if you are not already connected.")
                                         .arg(m_applicationName));
    QDialog::showEvent(event);
}

bool AskUpdateQuestion(QWidget* parent, const QString& applicationName)
{
    TCheckUpdateQuestionDlg dialog(parent);
    dialog.SetApplicationName(applicationName);
    const int result = dialog.exec();
    const bool yes = result == kMrYes;
    // Escape cancels: nothing is stored then.
    if (result == kMrYes || result == kMrNo) {
        // With the box checked, Yes stores true and No stores false; unchecked, the stored setting
        // stays untouched.
        if (!dialog.AskAgain())
            SetShowUpdates(yes);
        if (!yes)
            SetLastUpdateCheck(UpdateQuestionToday());
    }
    return yes;
}

#include "moc_UpdateQuestionDlg.cpp"
