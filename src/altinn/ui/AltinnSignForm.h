#pragma once

#include <QDialog>

class QCheckBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class TAltinnShipmentXml;

// "Signering": the signing text Altinn returns, to be confirmed; also the program's general
// confirmation box with a caption, size and texts of its own.
class TAltinnSignForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnSignForm(QWidget* parent = nullptr);

    QPlainTextEdit* SignTextMemo;
    QPushButton* ContinueButton;
    QPushButton* CancelButton;
    QHBoxLayout* ButtonPanel;
};

// The signing text of the shipment in the dialog of the class; true when confirmed.
bool ConfirmSigning(const QString& formClass, const TAltinnShipmentXml& shipment, const QString& text);
// The consent question for reporting Altinn's messages; `dontShow` gets the check box.
bool AskAltinnTrackingConsent(const QString& formClass, bool& dontShow);
