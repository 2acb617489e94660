#pragma once

#include "System/Data/ZolAddress.h"

#include <QWidget>
#include <memory>

class IAddressFrame;
class QCheckBox;
class QComboBox;
class QStackedWidget;
class QVBoxLayout;
class TTkHistoryComboBox;
class TXMLAddress;

// The address part of the field dialogs: which address a field reads. The kind chooses a page:
// form, page, instance, field and row for FE and DC; form and long name for DC Long; a long name
// for Q; a registered address kind and its own editing frame for CA. The boxes remember their
// last ten texts, and the last confirmed kind and common address are offered for a new field.
class TFieldSettingFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFieldSettingFrame(QWidget* parent = nullptr);
    ~TFieldSettingFrame() override;

    // Loads the controls from the address, or from the remembered defaults without one.
    void SetAddress(const TXMLAddress* address, bool treatAsLabel);
    // The same, with "Treat as label" off and hidden.
    void SetAddressWithoutLabel(const TXMLAddress* address);
    // Writes the controls into the address (made when absent) and remembers the kind. The number
    // boxes must hold integers (EConvertError otherwise); Validate and NumbersValid check them.
    void GetAddress(std::unique_ptr<TXMLAddress>& address, bool& treatAsLabel);
    // Checks the entries; the first error is shown in a plain message box.
    bool Validate();
    // Whether the number boxes of FE and DC all hold integers; for other kinds true.
    bool NumbersValid() const;
    void SetLongName(const QString& text);

    // Published handlers.
    void AddressKindComboboxChange();
    void CaKindComboBoxChange();
    void LoadHistory(TTkHistoryComboBox* sender, QStringList& history);
    void SaveHistory(TTkHistoryComboBox* sender, QStringList& history);

    QComboBox* AddressKindCombobox() const { return m_kind; }
    QComboBox* CaKindComboBox() const { return m_caKind; }
    TTkHistoryComboBox* FormEdit() const { return m_form; }
    TTkHistoryComboBox* PageEdit() const { return m_page; }
    TTkHistoryComboBox* InstanceEdit() const { return m_instance; }
    TTkHistoryComboBox* FieldEdit() const { return m_field; }
    TTkHistoryComboBox* RowEdit() const { return m_row; }
    TTkHistoryComboBox* LongFormEdit() const { return m_longForm; }
    TTkHistoryComboBox* LongNameEdit() const { return m_longName; }
    TTkHistoryComboBox* QLongNameEdit() const { return m_qLongName; }
    QCheckBox* TreatAsLabelCheckBox() const { return m_treatAsLabel; }
    QWidget* CaFrame() const { return m_caFrame; }

private:
    TTkHistoryComboBox* AddHistoryBox(const QString& name, QWidget* page, class QFormLayout* layout,
                                      const QString& label);
    void DropCaFrame();
    void LoadCaAddress(const TZolAddressRef& address);
    QString StoredHistoryFirst(const QString& boxName) const;

    QComboBox* m_kind;
    QStackedWidget* m_pages;
    TTkHistoryComboBox* m_form;
    TTkHistoryComboBox* m_page;
    TTkHistoryComboBox* m_instance;
    TTkHistoryComboBox* m_field;
    TTkHistoryComboBox* m_row;
    TTkHistoryComboBox* m_longForm;
    TTkHistoryComboBox* m_longName;
    TTkHistoryComboBox* m_qLongName;
    QComboBox* m_caKind;
    QWidget* m_caArea;
    QVBoxLayout* m_caLayout;
    QWidget* m_caFrame = nullptr;
    IAddressFrame* m_caInterface = nullptr;
    QCheckBox* m_treatAsLabel;
};

// The remembered values of the address frame: HKEY_CURRENT_USER "DocGen\FieldSettings".
QString FieldSettingsReadString(const QString& name);
int FieldSettingsReadInteger(const QString& name, int defaultValue);
void FieldSettingsWriteInteger(const QString& name, int value);
void FieldSettingsWriteString(const QString& name, const QString& value);
