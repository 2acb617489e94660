/*
 * Edits the comment of one checklist step in a modal dialog and stores it through the status
 * facade. Execute is the way in: it builds the form from the step, runs it, and copies the text
 * back to the step once the facade has accepted it. The OK handler does the storing while the
 * dialog is still open, so its outcome decides between accept and reject. An exception from it is
 * parked in m_failure and travels to the caller after exec has returned.
 */
#include "clientregister/ui/BureauNotesForm.h"

#include "clientregister/BureauFacadeTalk.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/ui/BureauCheckList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString BureauNoteLine(const QString& caption, const QString& value)
{
    return caption + QStringLiteral(":  ") + value;
}
} // namespace

// Takes over the step's id and texts but keeps no reference to it, so the form itself never
// changes the step.
TBureauNotesForm::TBureauNotesForm(const TOperationBase& item, bool topLevel, QWidget* parent)
    : QDialog(parent), m_itemId(item.Id)
{
    setObjectName(QStringLiteral("BureauNotesForm"));
    setWindowTitle(QStringLiteral("Kommentera ") + (topLevel ? QStringLiteral("moment") : QStringLiteral("kontrollpunkt")));
    auto* layout = new QVBoxLayout(this);
    StatusGroupBox = new QGroupBox(QStringLiteral(" Status "), this);
    auto* statusLayout = new QVBoxLayout(StatusGroupBox);
    LabelClosedBy = new QLabel(StatusGroupBox);
    LabelClosingDate = new QLabel(StatusGroupBox);
    statusLayout->addWidget(LabelClosedBy);
    statusLayout->addWidget(LabelClosingDate);
    layout->addWidget(StatusGroupBox);
    CommentPanel = new QWidget(this);
    auto* commentLayout = new QVBoxLayout(CommentPanel);
    LabelCommentedBy = new QLabel(CommentPanel);
    LabelCommentedDate = new QLabel(CommentPanel);
    commentLayout->addWidget(LabelCommentedBy);
    commentLayout->addWidget(LabelCommentedDate);
    layout->addWidget(CommentPanel);
    auto* memoLabel = new QLabel(QStringLiteral("&Kommentar:"), this);
    NotesMemo = new QPlainTextEdit(this);
    memoLabel->setBuddy(NotesMemo);
    layout->addWidget(memoLabel);
    layout->addWidget(NotesMemo, 1);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // Who finished the step and when is shown just for a completed one; the comment panel below
    // follows the same rule.
    if (item.CompletedBy.IsNull()) {
        StatusGroupBox->hide();
    } else {
        LabelClosedBy->setText(BureauNoteLine(QString::fromUtf8("Slutförd av"), item.CompletedBy.Text(BureauField::FullName)));
        LabelClosingDate->setText(BureauNoteLine(QString::fromUtf8("Slutförd"), item.CompletedDate));
    }
    if (item.CommentedBy.IsNull()) {
        CommentPanel->hide();
    } else {
        LabelCommentedBy->setText(BureauNoteLine(QStringLiteral("Kommentar av"), item.CommentedBy.Text(BureauField::FullName)));
        LabelCommentedDate->setText(BureauNoteLine(QStringLiteral("Kommenterad"), item.CommentDate));
    }
    NotesMemo->setPlainText(item.Comment);
    NotesMemo->setFocus();
    // Comes after the labels are filled and the unneeded panels hidden, as both affect the size
    // hint.
    setMinimumSize(sizeHint());
    connect(OKButton, &QPushButton::clicked, this, [this] {
        // A failure may not cross the dialog's event loop; Execute raises it once the loop ended.
        try {
            if (OperationStatusFacadeTalk().SetComment(m_itemId, NotesMemo->toPlainText()))
                accept();
            else
                reject();
        } catch (...) {
            // Keeps the exception with its own type, by which the checklist form later recognises
            // a lost connection.
            m_failure = std::current_exception();
            reject();
        }
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// True means that the facade stored the comment and the item now holds it. On cancel, refusal or
// failure the item stays as it was.
bool TBureauNotesForm::Execute(TOperationBase& item, bool topLevel, QWidget* parent)
{
    TBureauNotesForm form(item, topLevel, parent);
    const int result = form.exec();
    // Checked before the result, because a failure also ends in reject and would otherwise look
    // like a cancel.
    if (form.m_failure)
        std::rethrow_exception(form.m_failure);
    if (result != QDialog::Accepted)
        return false;
    // The form still exists after exec, so this is the text that was sent.
    item.Comment = form.NotesMemo->toPlainText();
    return true;
}

#include "moc_BureauNotesForm.cpp"
