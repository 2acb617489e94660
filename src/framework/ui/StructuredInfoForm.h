#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QPushButton;
class QWidget;
class TStructuredInfo;
class TStructuredInfoRow;
class TStructuredInfoListviewFrame;
class TStructuredInfoSearchListviewFrame;
class TStructuredInfoFrameBase;

// The dialog in which the user picks one or several rows of a list.
class TStructuredInfoForm : public QDialog
{
    Q_OBJECT
public:
    struct TOptions
    {
        // Percentages of the usable width, one per name.
        std::vector<int> Widths;
        QString SortColumnName;
        int InitialIndex = 0;
        QStringList Names;
        // Empty keeps "Informationssökning".
        QString Caption;
        QString InformationText;
        bool ShowSearchBox = false;
        QString HelpTopic;
        bool UseFilterFrame = false;
        bool ShowOkButton = true;
        // Filled by the dialog; the rows belong to the list.
        std::vector<TStructuredInfoRow*> SelectedRows;
        bool MultiSelect = false;

        int SelectedCount() const { return int(SelectedRows.size()); }
        TStructuredInfoRow* GetSelected(int index) const { return SelectedRows.at(std::size_t(index)); }
    };

    explicit TStructuredInfoForm(QWidget* parent = nullptr);

    QWidget* DockPanel;
    QWidget* BottomPanel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    TStructuredInfoListviewFrame* ListFrame = nullptr;
    TStructuredInfoSearchListviewFrame* SearchFrame = nullptr;

    TStructuredInfoFrameBase* Frame() const;
    void SetHelpTopic(const QString& topic);
    void HelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_helpTopic;
};

// Shows the list for the user to pick from; the row chosen (with MultiSelect the first of those
// put into SelectedRows), or none when the dialog was not closed with "Överför".
TStructuredInfoRow* ShowStructuredInfoDialog(TStructuredInfo& list, TStructuredInfoForm::TOptions& options,
                                             QWidget* parent = nullptr);
