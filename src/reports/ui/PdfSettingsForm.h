#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TPdfExportSettings;

// "PDF Export Settings": the document information, password protection and, on the panel
// "After export", whether the file is opened in the reader, e-mailed and removed after mailing.
// OK writes the values into the settings; Cancel leaves them as they were.
class TPDFSettingsForm : public QDialog
{
    Q_OBJECT

public:
    TPDFSettingsForm(TPdfExportSettings& settings, bool showPostActions, QWidget* parent = nullptr);

    QLineEdit* AuthorEdit;
    QLineEdit* TitleEdit;
    QLineEdit* SubjectEdit;
    QLineEdit* KeywordsEdit;
    QCheckBox* UseSecurityCheckBox;
    QLabel* OwnerPasswordLabel;
    QLineEdit* OwnerPasswordEdit;
    QLabel* RepeatPasswordLabel;
    QLineEdit* RepeatPasswordEdit;
    QWidget* PostActionSettingsPanel;
    QCheckBox* OpenAdobeReaderCheckBox;
    QCheckBox* EmailFileCheckBox;
    QCheckBox* RemoveFileAfterEmailCheckBox;

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildInformationGroup();
    QWidget* BuildSecurityGroup();
    QWidget* BuildPostActionPanel();
    void ShowSettings();
    void UseSecurityChanged();
    void UpdateRemoveBox();

    TPdfExportSettings& m_settings;
};
