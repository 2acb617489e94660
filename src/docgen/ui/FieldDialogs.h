#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TFieldFormatFrame;
class TFieldSettingFrame;
class TXMLAddress;

// The modal dialogs of the editor's field objects. Each function shows its dialog with the given
// values and writes them back only on OK, which it answers.

// "Field settings": description, address and format of a data field. An absent address is made
// on OK. The description is stored between "#" signs.
bool ExecuteFieldSettingDialog(QString& description, std::unique_ptr<TXMLAddress>& address, QString& formatText,
                               bool& treatAsLabel);
// "Sum field settings": the format of a column sum and, when used, an address of its own.
bool ExecuteSumFieldDialog(QString& formatText, bool& useAddress, std::unique_ptr<TXMLAddress>& address,
                           bool& treatAsLabel);
// "Page number": the format ("%P" the page, "%T" the page count).
bool ExecutePageNumberDialog(QString& formatText);
// "TOC Field settings": the entry text and its outline level 1 to 9.
bool ExecuteTocFieldDialog(QString& text, int& level);

// A description stored as "#text#" is shown without the signs.
QString FieldDialogShownDescription(const QString& description);

class TFieldSettingForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFieldSettingForm(QWidget* parent = nullptr);

    QLineEdit* DescriptionEdit() const { return m_description; }
    TFieldSettingFrame* AddressFrame() const { return m_address; }
    TFieldFormatFrame* FormatFrame() const { return m_format; }
    void OkButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* m_pages;
    QLineEdit* m_description;
    TFieldSettingFrame* m_address;
    TFieldFormatFrame* m_format;
};

class TSumFieldForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSumFieldForm(QWidget* parent = nullptr);

    QCheckBox* UseAddressCheckBox() const { return m_useAddress; }
    QTabWidget* Pages() const { return m_pages; }
    TFieldSettingFrame* AddressFrame() const { return m_address; }
    TFieldFormatFrame* FormatFrame() const { return m_format; }
    void UseAddressClick();
    void SetAsDefaultClick();
    void OkButtonClick();

private:
    QCheckBox* m_useAddress;
    QTabWidget* m_pages;
    TFieldFormatFrame* m_format;
    QWidget* m_addressPage;
    TFieldSettingFrame* m_address;
};

class TPageNumberForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPageNumberForm(QWidget* parent = nullptr);
    QLineEdit* FormatEdit() const { return m_format; }

private:
    QLineEdit* m_format;
};

class TTOCFieldForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTOCFieldForm(QWidget* parent = nullptr);
    QLineEdit* TextEdit() const { return m_text; }
    QLineEdit* LevelEdit() const { return m_level; }
    void OkButtonClick();

private:
    QLineEdit* m_text;
    QLineEdit* m_level;
};
