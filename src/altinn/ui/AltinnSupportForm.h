#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QWidget;
class TAltinnShipmentXml;

// "Send til support": contact data, a comment and attachments (the reportee's Altinn archives,
// the document open in the program, other files and screenshots) go to the maker's support
// service as one zip, after the user accepted the privacy statement.
class TAltinnSupportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnSupportForm(QWidget* parent = nullptr);
    ~TAltinnSupportForm() override;

    void SetOrgNo(const QString& value) { m_orgNo = value; }
    void SetClientFile(const QString& value) { m_clientFile = value; }
    void SetContextText(const QString& value) { m_contextText = value; }
    const QString& ContextText() const { return m_contextText; }
    // Whether the document open in the program may go along; the base always lets it.
    virtual bool ConfirmSendOpenClientFile() { return true; }
    // The screenshots this form saved, which it deletes when it goes.
    const QStringList& Screenshots() const { return m_screenshots; }

    QLineEdit* RecipientEdit;
    QLineEdit* NameEdit;
    QLineEdit* EmailEdit;
    QLineEdit* PhoneEdit;
    QWidget* OptionsPanel;
    QLabel* AttachmentsLabel;
    QCheckBox* AltinnDataCheckBox;
    QCheckBox* ClientFileCheckBox;
    QCheckBox* OtherAttachmentsCheckBox;
    QSplitter* Splitter;
    QWidget* OtherAttachmentsPanel;
    QTreeWidget* OtherAttachmentsListView;
    QPlainTextEdit* CommentMemo;
    QLabel* LinkGDPRLabel;
    QCheckBox* GDPRCheckBox;
    QPushButton* SendButton;
    QPushButton* CloseButton;
    QAction* AddAction;
    QAction* RemoveAction;
    QAction* PasteScreenshootAction;

    // Adds a row for the file (name, type, folder; the full path kept with it).
    void AddAttachmentRow(const QString& fileName);
    QStringList OtherAttachmentFiles() const;

public slots:
    void SendButtonClick();
    void CloseButtonClick();
    void GDPRCheckBoxClick();
    void LinkGDPRLabelClick();
    void OtherAttachmentsCheckBoxClick();
    void AddActionExecute();
    void RemoveActionExecute();
    void PasteScreenshootActionExecute();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildContactPanel();
    QWidget* BuildOptionsPanel();
    QWidget* BuildAttachmentsPanel();
    QWidget* BuildConsentPanel();
    void FormShow();
    // Sends the request; false when it stopped without sending.
    bool SendRequest();
    QStringList AttachmentFiles(bool& stop);

    QString m_orgNo;
    QString m_clientFile;
    QString m_contextText;
    QStringList m_screenshots;
    bool m_shown = false;
};

// The program's form: the Altinn archives are not offered.
class TVnAltinnSupportForm : public TAltinnSupportForm
{
    Q_OBJECT
public:
    explicit TVnAltinnSupportForm(QWidget* parent = nullptr);
};

// Shows the support form of the class for the current document; true when it was sent.
bool ShowSupportForm(const QString& formClass, const QString& contextText);
bool ShowSupportFormForShipment(const QString& formClass, const TAltinnShipmentXml& shipment, const QString& contextText);
