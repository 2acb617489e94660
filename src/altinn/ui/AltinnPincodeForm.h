#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Engangskode": Altinn's challenge text and the code the user types.
class TAltinnConnectPincodeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnConnectPincodeForm(QWidget* parent = nullptr);

    QLabel* DescriptionLabel;
    QLineEdit* PinEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// Shows the one-time-code dialog of the class; on OK the code is what the user typed, otherwise
// it stays as it was.
bool AskPincodeDialog(const QString& formClass, const QString& challenge, QString& code);
// Developer builds: the test code a challenge "Benytt engangskode nn" asks for (entries 1 to 30);
// empty otherwise, and always empty in a release.
QString AltinnDeveloperPincode(const QString& challenge);
