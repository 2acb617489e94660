/*
 * Runs the one-time-code dialog as a modal question. AskPincodeDialog puts the challenge into the
 * label, prefills the edit with the result of AltinnDeveloperPincode, and hands the typed text
 * back only when the dialog is accepted. The constructor connects the two buttons to accept and
 * reject, so the result of exec tells which way the user left.
 */
#include "altinn/ui/AltinnPincodeForm.h"

#include "altinn/ui/AltinnUiLibrary.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAltinnConnectPincodeForm::TAltinnConnectPincodeForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Engangskode"));
    auto* layout = new QHBoxLayout(this);
    auto* image = new QLabel(this);
    image->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    layout->addWidget(image, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    DescriptionLabel = new QLabel(QStringLiteral("Tekst fra Altinn."), this);
    DescriptionLabel->setWordWrap(true);
    auto* prompt = new QLabel(QStringLiteral("Angi engangskoden:"), this);
    PinEdit = new QLineEdit(this);
    prompt->setBuddy(PinEdit);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    column->addWidget(DescriptionLabel);
    column->addWidget(prompt);
    column->addWidget(PinEdit);
    column->addLayout(buttons);
    layout->addLayout(column, 1);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString AltinnDeveloperPincode(const QString& challenge)
{
#ifdef VANTREL_DEVELOPER_BUILD
    // The codes of Altinn's test users: entry n of the list answers "Benytt engangskode n".
    static const char* const codes[] = {"",      "TA1B2", "TC3D4", "TE5F6", "TG7H8", "TJ9K0", "TL1M2", "TN3P4",
                                        "TQ5R6", "TS7T8", "TU9V0", "TW1X2", "TY3Z4", "UA5B6", "UC7D8", "UE9F0",
                                        "UG1H2", "UJ3K4", "UL5M6", "UN7P8", "UQ9R0", "US1T2", "UU3V4", "UW5X6",
                                        "UY7Z8", "VA9B0", "VC1D2", "VE3F4", "VG5H6", "VJ7K8", "VL9M0"};
    if (!challenge.startsWith(QStringLiteral("Benytt engangskode")))
        return QString();
    bool number = false;
    // The prefix is 18 characters long, so index 19 skips the space after it, and two characters
    // are enough for 1 to 30. Trimming lets a single digit followed by a space through: "Benytt
    // engangskode 7 " gives "7" and entry 7, while 0, 31 or text that is no number gives an empty
    // string.
    const int n = challenge.mid(19, 2).trimmed().toInt(&number);
    return number && n >= 1 && n <= 30 ? QString::fromLatin1(codes[n]) : QString();
#else
    Q_UNUSED(challenge);
    return QString();
#endif
}

bool AskPincodeDialog(const QString& formClass, const QString& challenge, QString& code)
{
    std::unique_ptr<TAltinnConnectPincodeForm> form(
        CreateAltinnFormAs<TAltinnConnectPincodeForm>(formClass, AltinnDialogParent()));
    form->DescriptionLabel->setText(challenge);
    // Outside developer builds this sets an empty text, so the user starts with a blank edit.
    form->PinEdit->setText(AltinnDeveloperPincode(challenge));
    if (form->exec() != QDialog::Accepted)
        return false;
    code = form->PinEdit->text();
    return true;
}

#include "moc_AltinnPincodeForm.cpp"
