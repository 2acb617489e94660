#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <initializer_list>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// Asks the user to pick one of a few options, shown as radio buttons under a question.
class TRadioButtonsSelectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRadioButtonsSelectionForm(QWidget* owner = nullptr);

    // The index chosen with OK (-1 when none was chosen), or -1 when cancelled. Without a help
    // topic there is no Help button, with showCancel false no Cancel button.
    static int SelectOption(const QString& caption, const QString& text, bool showCancel, const QString& helpTopic,
                            int defaultIndex, std::initializer_list<QString> options);
    static int SelectOptionFromList(const QString& caption, const QString& text, bool showCancel,
                                    const QString& helpTopic, int defaultIndex, const QStringList& options);

    // Lays the dialog out for the question and its options.
    void Prepare(const QString& caption, const QString& text, bool showCancel, const QString& helpTopic,
                 int defaultIndex, const QStringList& options);

    int SelectedIndex() const { return m_selectedIndex; }
    const QString& HelpTopic() const { return m_helpTopic; }
    QLabel* TopTextLabel() const { return m_topTextLabel; }
    QFrame* Bevel() const { return m_bevel; }
    QPushButton* HelpButton() const { return m_helpButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* OKButton() const { return m_okButton; }
    const QList<QRadioButton*>& RadioButtons() const { return m_radioButtons; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Resizes the dialog; the children follow the sides they are anchored to.
    void Grow(int dx, int dy);
    void AddRadioButton(int index, const QString& option);
    void RadioButtonClick(const QRadioButton* button);
    void ShowHelp();

    QLabel* m_topTextLabel;
    QFrame* m_bevel;
    QPushButton* m_helpButton;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
    QList<QRadioButton*> m_radioButtons;
    // Radio buttons follow the bottom once all are placed.
    bool m_radioButtonsFollowBottom = false;
    int m_selectedIndex = -1;
    QString m_helpTopic;
};
