/*
 * Builds a dialog with a read-only text, a confirm button and a cancel button, and runs it modally
 * for two questions. The constructor lays out the widgets and ties the buttons to accept and
 * reject. ConfirmSigning and AskAltinnTrackingConsent each create the dialog from a class name,
 * put in their own caption and text, and count Accepted as the only yes.
 */
#include "altinn/ui/AltinnSignForm.h"

#include "altinn/AltinnShipmentXml.h"
#include "altinn/ui/AltinnUiLibrary.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAltinnSignForm::TAltinnSignForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Signering"));
    auto* layout = new QVBoxLayout(this);
    SignTextMemo = new QPlainTextEdit(this);
    SignTextMemo->setReadOnly(true);
    layout->addWidget(SignTextMemo, 1);
    ButtonPanel = new QHBoxLayout;
    ContinueButton = new QPushButton(QStringLiteral("&Bekreft"), this);
    // Enter confirms unless the focus is on the other button.
    ContinueButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    ButtonPanel->addStretch(1);
    ButtonPanel->addWidget(ContinueButton);
    ButtonPanel->addWidget(CancelButton);
    layout->addLayout(ButtonPanel);
    connect(ContinueButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool ConfirmSigning(const QString& formClass, const TAltinnShipmentXml& shipment, const QString& text)
{
    // The unique_ptr deletes the dialog on return, so nothing may keep a pointer to its widgets.
    std::unique_ptr<TAltinnSignForm> form(CreateAltinnFormAs<TAltinnSignForm>(formClass, AltinnDialogParent()));
    form->SignTextMemo->setPlainText(text);
    form->setWindowTitle(QStringLiteral("Signering av ") + shipment.Name());
    return form->exec() == QDialog::Accepted;
}

bool AskAltinnTrackingConsent(const QString& formClass, bool& dontShow)
{
    std::unique_ptr<TAltinnSignForm> form(CreateAltinnFormAs<TAltinnSignForm>(formClass, AltinnDialogParent()));
    form->setWindowTitle(QStringLiteral("Bekreftelse"));
    form->resize(390, 230);
    // Only the caption changes: the button is still tied to reject, so postponing returns false.
    form->CancelButton->setText(QStringLiteral("Utsett"));
    form->SignTextMemo->setPlainText(
        QStringLiteral("Marvion Dessek ønsker å forbedre feilmeldingene som kommer når man logger inn eller mottar "
                       "feilmeldinger fra Altinn.\n\nFor å kunne gjøre dette trenger vi å se hvilke forskjellige "
                       "meldinger som returneres. Derfor ønsker vi å motta denne informasjonen fra deg.Ingen sensitive "
                       "kundedata vil bli sendt til Marvion Dessek, så lenge ikke feilmeldingene fra Altinn inneholder "
                       "dette.\n\nHvis du godkjenner dette, vil systemet sende informasjonen automatisk (det er påkrevd "
                       "med Internett-tilkobling). Marvion Dessek vil ikke ta kontakt med deg, såfremt det ikke er god "
                       "grunn til det."));
    auto* dontShowBox = new QCheckBox(QStringLiteral("Ikke vis denne meldingen igjen"), form.get());
    dontShowBox->setFixedWidth(200);
    // Index 0 lies before the stretch, which keeps the box at the left edge and the buttons at the
    // right.
    form->ButtonPanel->insertWidget(0, dontShowBox, 0, Qt::AlignVCenter);
    const bool confirmed = form->exec() == QDialog::Accepted;
    // Read while the dialog still owns the box, and stored for a refusal as well as for a yes.
    dontShow = dontShowBox->isChecked();
    return confirmed;
}

#include "moc_AltinnSignForm.cpp"
