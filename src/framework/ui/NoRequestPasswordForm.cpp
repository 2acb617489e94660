/*
 * Builds and runs a modal password prompt. Both message labels are created and the opening flag
 * decides which one is visible; the buttons end the dialog through accept or reject, and
 * ShowNoRequestPasswordForm reads the field after accept.
 */
#include "framework/ui/NoRequestPasswordForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTypedWidth = 6;
}

TNoRequestPasswordForm::TNoRequestPasswordForm(bool opening, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Passordbeskyttelse"));
    OpeningTextLabel = new QLabel(QStringLiteral("Denne filen er passordbeskyttet. Vennligst oppgi passordet:"), this);
    SavingTextLabel = new QLabel(QStringLiteral("Du har endret passord. Vennligst oppgi det opprinnelige passordet:"), this);
    // A hidden label takes no room in the layout, so the two can be stacked without a gap.
    OpeningTextLabel->setVisible(opening);
    SavingTextLabel->setVisible(!opening);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // Typing past six characters is ignored by the field.
    PasswordEdit->setMaxLength(kTypedWidth);
    PasswordEdit->setToolTip(QStringLiteral("Oppgi passordet"));
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OpeningTextLabel);
    layout->addWidget(SavingTextLabel);
    layout->addWidget(PasswordEdit);
    layout->addLayout(buttons);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool ShowNoRequestPasswordForm(bool opening, QString& password)
{
    // Without an active window the parent is null and the prompt stands alone.
    TNoRequestPasswordForm form(opening, QApplication::activeWindow());
    // Cancelling leaves the caller's password as it was, while confirming an empty field returns
    // true with an empty text.
    if (form.exec() != QDialog::Accepted)
        return false;
    password = form.PasswordEdit->text();
    return true;
}
