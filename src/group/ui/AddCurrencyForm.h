#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Lägg till valuta": the name, abbreviation and units of a new currency. The dialog's result is
// the answer to the confirming question, so 6 (Yes) means: add it.
class TAddCurrencyForm : public QDialog
{
    Q_OBJECT
public:
    TAddCurrencyForm(bool showHints, const QString& helpTopic, QWidget* parent = nullptr);

    QString CurrencyName() const;
    QString Abbreviation() const;
    int Units() const;

    QLineEdit* NameEdit = nullptr;
    QLineEdit* AbbreviationEdit = nullptr;
    QLineEdit* UnitsEdit = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout(bool showHints);
    void UnitsEdited(const QString& text);
    void UpdateAddButton();
    void AddButtonClick();
    void CloseButtonClick();

    QString m_helpTopic;
};
