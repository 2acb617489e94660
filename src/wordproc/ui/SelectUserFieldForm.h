#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TUserFieldData;
class TZOLStorageUnit;

// The dialog in which the user picks the kind of a user field, names it and sets it up.
class TSelectUserFieldForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectUserFieldForm(QWidget* parent = nullptr);
    ~TSelectUserFieldForm() override;

    void Setup(TZOLStorageUnit* unit, const TUserFieldData& data, bool isNew);
    // The working copy, with the typed name, into the data.
    void TakeResult(TUserFieldData& data) const;
    bool HasSelection() const;

    QListWidget* FieldListBox = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QLineEdit* DescriptionEdit = nullptr;
    QWidget* SettingsPanel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void FieldListBoxClick();
    void OkButtonClick();

private:
    std::unique_ptr<TUserFieldData> m_working;
    TZOLStorageUnit* m_unit = nullptr;
    QWidget* m_settingsFrame = nullptr;
};

// Shows the dialog modally; true when the user confirmed with a kind selected, the data then
// updated.
bool SelectUserField(TZOLStorageUnit* unit, TUserFieldData& data, bool isNew);
