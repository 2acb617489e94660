#pragma once

#include "group/CurrencyTranslationForm.h"

#include <QDialog>
#include <QHash>
#include <QSet>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Valutaomräkning": the dialog in which the user keeps the currency table. It edits a working
// copy of the table it is given; OK commits the copy (the caller takes it over with Table()),
// Cancel reverts it. Docked into another dialog, its own buttons are hidden.
class TCurrencyTranslationDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCurrencyTranslationDialog(const TCurrencyTranslationForm& source, QWidget* parent = nullptr);
    ~TCurrencyTranslationDialog() override;

    TCurrencyTranslationForm& Table() { return m_table; }

    // Fills the selection lists, commits the working lists, makes "USD" the incoming currency
    // (the first currency when there is no "USD") and "SEK" the outgoing one, and shows the rates.
    void InitDialog();
    void SetDialogButtonsVisible(bool visible);
    // Selects the currency in the incoming lists as the user would; false when it is not listed.
    bool SelectCurrency(const QString& abbreviation);

    // The number display of the dialog: thousand separators, at most 6 decimals, no trailing zeros.
    static QString NumberDisplay(double value);

    // Last year's closing rate of each currency (by its abbreviation, kroner for one unit of it),
    // where the group's year was not given it by "Nytt år": shown and typed per the currency's
    // unit as the other rates; the caller takes the rates typed over on OK.
    void SetLastClosingRates(const QHash<QString, double>& rates);
    const QHash<QString, double>& LastClosingRates() const { return m_lastClosingRates; }
    // The currencies whose last year's closing rate the user typed.
    const QSet<QString>& LastClosingRatesTyped() const { return m_lastClosingTyped; }

    QComboBox* InNameList = nullptr;
    QComboBox* InAbbreviationList = nullptr;
    QComboBox* OutNameList = nullptr;
    QComboBox* OutAbbreviationList = nullptr;
    QLineEdit* ClosingRateEdit = nullptr;
    QLineEdit* AverageRateEdit = nullptr;
    QLineEdit* OwnRateEdit = nullptr;
    QLineEdit* LastClosingRateEdit = nullptr;
    QLineEdit* TestAmountEdit = nullptr;
    QLabel* TestAmountCurrency = nullptr;
    // The unit the rates are typed for ("NOK for 100 SEK").
    QLabel* RateUnitLabel = nullptr;
    QRadioButton* ClosingKindButton = nullptr;
    QRadioButton* AverageKindButton = nullptr;
    QRadioButton* OwnKindButton = nullptr;
    QLineEdit* ResultEdit = nullptr;
    QLabel* ResultCurrency = nullptr;
    QPushButton* AddCurrencyButton = nullptr;
    QPushButton* LoadStandardButton = nullptr;
    QPushButton* SaveStandardButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildCalculationSection();
    QWidget* BuildTestSection();
    void BuildButtons();
    void ConnectControls();

    void FillSelectionLists();
    void SelectIncoming(int index);
    void SelectOutgoing(int index);
    void IncomingChanged(int index);
    void ShowRates();
    void UpdateEnabled();
    void RateEdited(QLineEdit* edit, std::uint8_t rateKind);
    void RateLeft(QLineEdit* edit, std::uint8_t rateKind);
    // The end of an entry in a rate field: a text that is no rate above 0 is refused with a word
    // and the rate from before the entry stays.
    void RateFinished(QLineEdit* edit, std::uint8_t rateKind);
    void TestAmountEdited();
    void TestCalculation();
    void AddCurrencyClick();
    void LoadStandardClick();
    void SaveStandardClick();

    void LastClosingRateEdited();
    void LastClosingRateFinished();
    void ShowLastClosingRate();
    // The currency's unit (100 for "NOK for 100 SEK"); 1 when it does not read.
    double CurrentUnit() const;

    TCurrencyTranslationForm m_table;
    bool m_filling = false;
    QHash<QString, double> m_lastClosingRates;
    QSet<QString> m_lastClosingTyped;
    // Last year's closing rate when the entry in its field began, given back when the entry is
    // refused; no value while no entry is under way.
    std::optional<double> m_lastClosingBefore;
    // Whether last year's closing rate counted as typed before the entry began.
    bool m_lastClosingTypedBefore = false;
    // The stored rate text when the entry in the field began, given back when the entry is refused.
    QLineEdit* m_rateEdit = nullptr;
    QString m_rateBefore;
};
