/*
 * Collects the name, abbreviation and units of a new currency and leaves them in the fields, where
 * the caller reads them through the accessors after the dialog has closed. Each text change runs
 * UpdateAddButton, which keeps the add button disabled until the three fields hold text, and typed
 * units must also pass IsInteger. Both buttons put a question to the user before the dialog ends.
 * Adding passes the answer on as the dialog's result, while closing gives kMrCancel.
 */
#include "group/ui/AddCurrencyForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolMessages.h"
#include "group/GroupMessages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kNameLength = 25;
constexpr int kAbbreviationLength = 3;

// Surrounding blanks are accepted, so " 100 " passes, while "12a", a lone blank and a number too
// large for an int fail.
bool IsInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}
} // namespace

TAddCurrencyForm::TAddCurrencyForm(bool showHints, const QString& helpTopic, QWidget* parent)
    : QDialog(parent), m_helpTopic(helpTopic)
{
    BuildLayout(showHints);
    // The initial texts were set before the signals were connected, so the button's first state
    // has to be worked out here: disabled, as the name is still empty.
    UpdateAddButton();
}

void TAddCurrencyForm::BuildLayout(bool showHints)
{
    setWindowTitle(QStringLiteral("Lägg till valuta"));
    NameEdit = new QLineEdit(this);
    NameEdit->setMaxLength(kNameLength);
    AbbreviationEdit = new QLineEdit(this);
    AbbreviationEdit->setMaxLength(kAbbreviationLength);
    UnitsEdit = new QLineEdit(QStringLiteral("100"), this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Namn:"), NameEdit);
    fields->addRow(QStringLiteral("&Förkortning:"), AbbreviationEdit);
    fields->addRow(QStringLiteral("&Enhet:"), UnitsEdit);

    AddButton = new QPushButton(QStringLiteral("&Lägg till"), this);
    CloseButton = new QPushButton(QStringLiteral("&Stäng"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddButton);
    buttons->addWidget(CloseButton);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addLayout(fields, 1);
    main->addLayout(buttons);

    if (showHints) {
        NameEdit->setToolTip(QStringLiteral("Valutans namn"));
        AbbreviationEdit->setToolTip(QStringLiteral("Valutans förkortning, tre bokstäver"));
        UnitsEdit->setToolTip(QStringLiteral("Antal enheter som kurserna avser"));
        AddButton->setToolTip(QStringLiteral("Lägg till valutan"));
        CloseButton->setToolTip(QStringLiteral("Stäng utan att lägga till"));
    }
    for (QLineEdit* edit : {NameEdit, AbbreviationEdit, UnitsEdit}) {
        edit->installEventFilter(this);
        // textChanged also reports changes made by code, so the clear() in UnitsEdited disables
        // the add button too.
        connect(edit, &QLineEdit::textChanged, this, &TAddCurrencyForm::UpdateAddButton);
    }
    connect(UnitsEdit, &QLineEdit::textEdited, this, &TAddCurrencyForm::UnitsEdited);
    connect(AddButton, &QPushButton::clicked, this, &TAddCurrencyForm::AddButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TAddCurrencyForm::CloseButtonClick);
}

QString TAddCurrencyForm::CurrencyName() const
{
    return NameEdit->text();
}

QString TAddCurrencyForm::Abbreviation() const
{
    return AbbreviationEdit->text().toUpper();
}

int TAddCurrencyForm::Units() const
{
    // Gives 0 when the text is empty or not an integer.
    return UnitsEdit->text().trimmed().toInt();
}

void TAddCurrencyForm::UnitsEdited(const QString& text)
{
    // An emptied field is let through without a message, so the user can delete the old number
    // before typing a new one.
    if (text.isEmpty() || IsInteger(text))
        return;
    ShowGroupMessage(QStringLiteral("F3620"), 51);
    UnitsEdit->clear();
}

void TAddCurrencyForm::UpdateAddButton()
{
    AddButton->setEnabled(!NameEdit->text().isEmpty() && !AbbreviationEdit->text().isEmpty()
                          && !UnitsEdit->text().isEmpty());
}

void TAddCurrencyForm::AddButtonClick()
{
    if (!AddButton->isEnabled())
        return;
    // The field shows the capitals while the question is up: "sek" has become "SEK".
    AbbreviationEdit->setText(AbbreviationEdit->text().toUpper());
    done(AskGroupQuestion(29));
}

void TAddCurrencyForm::CloseButtonClick()
{
    // Answering kMrCancel keeps the dialog open with its fields untouched.
    if (AskGroupQuestion(30) != kMrCancel)
        done(kMrCancel);
}

bool TAddCurrencyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter walks the fields round, from the units back to the name.
            QLineEdit* next = watched == NameEdit           ? AbbreviationEdit
                              : watched == AbbreviationEdit ? UnitsEdit
                                                            : NameEdit;
            next->setFocus();
            next->selectAll();
            // Returning true stops the key here. Otherwise it would reach QDialog, which presses
            // the default button on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAddCurrencyForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(m_helpTopic);
        return;
    }
    // Taken before QDialog sees it, since QDialog would reject at once without the question.
    if (event->key() == Qt::Key_Escape) {
        CloseButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_AddCurrencyForm.cpp"
