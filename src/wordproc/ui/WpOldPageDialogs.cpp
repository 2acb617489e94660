/*
 * Builds four small modal dialogs and runs each against a value of its caller. The constructors
 * lay out the widgets and connect the buttons; the Edit functions and AskGotoPage load the
 * widgets, wait in exec and read them back after OK. Cancel leaves the caller's value untouched.
 * The Edit functions compare before they store, so OK without a change returns false. Bad numbers
 * are stopped while the dialog is still open: by OKButtonClick for the first page number, by a
 * disabled OK button for the page to go to.
 */
#include "wordproc/ui/WpOldPageDialogs.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolMessages.h"
#include "wordproc/WpPageSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWpPageNumberNotNumberMessage = 1248;
// The edit itself sets no limit; EditPageNumber cuts the text to this many characters when it
// reads it back.
constexpr int kWpPageNumberTextLength = 30;

QWidget* WpDialogOwner()
{
    // Null when no window of the application is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

QLineEdit* WpDialogAddEdit(QFormLayout* form, const QString& caption)
{
    // Edit and label start without a parent. They get the dialog as parent once the caller adds
    // the form to the dialog's layout, and are deleted with it.
    auto* edit = new QLineEdit;
    auto* label = new QLabel(caption);
    // The buddy makes the letter after & in the caption move the focus to the edit.
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

// OK (default) and Cancel under the dialog, with any further buttons after them.
QHBoxLayout* WpDialogButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"));
    // Only Cancel is connected here. Each dialog connects OK itself, as TWP_SIDA must check its
    // number before it accepts.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

bool WpIsInteger(const QString& text)
{
    // The whole text must be a number that fits an int: "12" passes, "12a" and "3000000000" fail.
    // Empty text fails too, so OKButtonClick tests for it separately.
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

} // namespace

TWP_SIDA::TWP_SIDA(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pagenumbers"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FirstPageNoEdit = WpDialogAddEdit(form, QStringLiteral("&First pagenumber:"));
    ShowFirstPageCheckBox = new QCheckBox(QStringLiteral("&Pagenumber on first page"));
    form->addRow(ShowFirstPageCheckBox);
    TextEdit = WpDialogAddEdit(form, QStringLiteral("&Text:"));
    layout->addLayout(form);
    QHBoxLayout* buttons = WpDialogButtons(this, OKButton, CancelButton);
    HelpButton = new QPushButton(QStringLiteral("&Help"));
    buttons->addWidget(HelpButton);
    layout->addLayout(buttons);
    // OK leads to the check rather than straight to accept, so the dialog can stay open.
    connect(OKButton, &QPushButton::clicked, this, &TWP_SIDA::OKButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("OD40")); });
}

void TWP_SIDA::OKButtonClick()
{
    QString number = FirstPageNoEdit->text();
    // Spaces are dropped so that "1 200" counts as 1200. The result goes back into the edit
    // because EditPageNumber reads the number from there after exec.
    number.remove(u' ');
    FirstPageNoEdit->setText(number);
    // An empty field is allowed; EditPageNumber then reads it as 0.
    if (!number.isEmpty() && !WpIsInteger(number)) {
        ShowMsg(TZOLMessageKind::Information, kWpPageNumberNotNumberMessage,
                QStringLiteral("Pagenumberfield doesn't contain a number."));
        // Without accept the dialog stays open, with the text still there to correct.
        return;
    }
    accept();
}

TWP_TEXTLOGO::TWP_TEXTLOGO(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Textlogo"));
    auto* layout = new QVBoxLayout(this);
    FirstPageCheckBox = new QCheckBox(QStringLiteral("Textlogo on first page"));
    RestOfPagesCheckBox = new QCheckBox(QStringLiteral("Textlogo on following pages"));
    layout->addWidget(FirstPageCheckBox);
    layout->addWidget(RestOfPagesCheckBox);
    // The loop variable refers to the array's own pointers, so the assignment fills TextEdits.
    for (auto*& edit : TextEdits) {
        edit = new QLineEdit;
        layout->addWidget(edit);
    }
    // The first line is the installation's owner, not the document's to change.
    TextEdits[0]->setEnabled(false);
    layout->addLayout(WpDialogButtons(this, OKButton, CancelButton));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TWP_TITEL::TWP_TITEL(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Documenttitel"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    TextEdit = WpDialogAddEdit(form, QStringLiteral("&Text:"));
    layout->addLayout(form);
    FirstPageCheckBox = new QCheckBox(QStringLiteral("Titel on &first page"));
    RestofPagesCheckBox = new QCheckBox(QStringLiteral("Titel on f&ollowing pages"));
    layout->addWidget(FirstPageCheckBox);
    layout->addWidget(RestofPagesCheckBox);
    layout->addLayout(WpDialogButtons(this, OKButton, CancelButton));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TGotoForm::TGotoForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Go to"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdtPage = new QLineEdit;
    LblPage = new QLabel(QStringLiteral("&Select page"));
    LblPage->setBuddy(EdtPage);
    form->addRow(LblPage, EdtPage);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("OK"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"));
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK follows each change of the text, typed or set by code.
    connect(EdtPage, &QLineEdit::textChanged, this, &TGotoForm::UpdateOk);
    // The page count is still 0 here, so OK starts disabled and stays so until SetPageCount has
    // run.
    UpdateOk();
}

void TGotoForm::SetPageCount(int count)
{
    m_pageCount = count;
    LblPage->setText(QStringLiteral("&Select page") + QStringLiteral("(1 - %1) :").arg(count));
    // The upper limit has moved, so a number already in the edit must be judged again.
    UpdateOk();
}

int TGotoForm::Page() const
{
    bool ok = false;
    // Text that is no number gives 0, which is below the first page. A number above the page count
    // comes back as it stands; UpdateOk does the range check.
    const int page = EdtPage->text().toInt(&ok);
    return ok ? page : 0;
}

void TGotoForm::UpdateOk()
{
    const int page = Page();
    // With 5 pages, "1" to "5" enable OK, while "0", "6" and "abc" disable it. OK is also the
    // default button, so Enter can't confirm a bad page either.
    BtnOk->setEnabled(page >= 1 && page <= m_pageCount);
}

bool EditPageNumber(TZolPageNo& setting)
{
    TWP_SIDA dialog(WpDialogOwner());
    dialog.FirstPageNoEdit->setText(QString::number(setting.FirstPage));
    dialog.ShowFirstPageCheckBox->setChecked(setting.OnFirstPage != 0);
    dialog.TextEdit->setText(setting.Format);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const qint16 first = qint16(dialog.FirstPageNoEdit->text().toInt());
    const quint8 onFirst = dialog.ShowFirstPageCheckBox->isChecked() ? 1 : 0;
    // The text is cut before the comparison, so characters typed past the limit don't count as a
    // change.
    const QString text = dialog.TextEdit->text().left(kWpPageNumberTextLength);
    // This must come before the assignments below, which overwrite the old values.
    const bool changed = first != setting.FirstPage || onFirst != setting.OnFirstPage || text != setting.Format;
    setting.FirstPage = first;
    setting.OnFirstPage = onFirst;
    setting.Format = text;
    return changed;
}

bool EditTextLogo(TZolTextLogo& setting)
{
    TWP_TEXTLOGO dialog(WpDialogOwner());
    dialog.FirstPageCheckBox->setChecked(setting.OnFirstPage != 0);
    dialog.RestOfPagesCheckBox->setChecked(setting.OnFollowingPages != 0);
    for (int i = 0; i < 4; ++i)
        dialog.TextEdits[i]->setText(setting.GetTextLine(i));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const quint8 onFirst = dialog.FirstPageCheckBox->isChecked() ? 1 : 0;
    const quint8 onFollowing = dialog.RestOfPagesCheckBox->isChecked() ? 1 : 0;
    bool changed = onFirst != setting.OnFirstPage || onFollowing != setting.OnFollowingPages;
    setting.OnFirstPage = onFirst;
    setting.OnFollowingPages = onFollowing;
    for (int i = 0; i < 4; ++i) {
        const QString line = dialog.TextEdits[i]->text();
        // Each line is compared before SetTextLine replaces it, and a difference found earlier, in
        // the check boxes or another line, is kept.
        changed = changed || line != setting.GetTextLine(i);
        setting.SetTextLine(i, line);
    }
    return changed;
}

bool EditTitle(TZolTitle& setting)
{
    TWP_TITEL dialog(WpDialogOwner());
    dialog.TextEdit->setText(setting.TitleText);
    dialog.FirstPageCheckBox->setChecked(setting.OnFirstPage != 0);
    dialog.RestofPagesCheckBox->setChecked(setting.OnFollowingPages != 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Cut before comparing, as in EditPageNumber, so only what would be stored decides whether
    // there was a change.
    const QString text = dialog.TextEdit->text().left(TZolTitle::kTitleLength);
    const quint8 onFirst = dialog.FirstPageCheckBox->isChecked() ? 1 : 0;
    const quint8 onFollowing = dialog.RestofPagesCheckBox->isChecked() ? 1 : 0;
    const bool changed =
        text != setting.TitleText || onFirst != setting.OnFirstPage || onFollowing != setting.OnFollowingPages;
    setting.TitleText = text;
    setting.OnFirstPage = onFirst;
    setting.OnFollowingPages = onFollowing;
    return changed;
}

bool AskGotoPage(int pageCount, int& page)
{
    TGotoForm dialog(WpDialogOwner());
    // Both this call and the setText below run UpdateOk, so OK matches the starting page when the
    // dialog opens.
    dialog.SetPageCount(pageCount);
    dialog.EdtPage->setText(QString::number(page));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is accepted only through OK, which is enabled just for 1 to pageCount, so no
    // further check is needed.
    page = dialog.Page();
    return true;
}

#include "moc_WpOldPageDialogs.cpp"
