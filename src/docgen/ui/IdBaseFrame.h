#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;

// The base of every node-editing frame. A node makes its frame and loads it; the host asks
// GetModified before it leaves the node and then calls SaveNode. Text and table frames take the
// editing commands, each a Do with a Can that says whether it applies now; every other frame
// leaves them at the base, where Can answers false and Do does nothing.
class TIdBaseFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TIdBaseFrame(QWidget* owner = nullptr);

    virtual bool GetModified() const { return m_modified; }
    virtual void SetModified(bool value) { m_modified = value; }
    // Writes the frame's values into the node; EAbortSaveData refuses.
    virtual void SaveNode() = 0;

    bool ShowAddFieldButton() const { return m_showAddFieldButton; }
    virtual void SetShowAddFieldButton(bool show) { m_showAddFieldButton = show; }

    virtual void InsertField() {}
    virtual bool CanInsertField() const { return false; }
    virtual void InsertUserField() {}
    virtual bool CanInsertUserField() const { return false; }
    virtual void InsertEnumField() {}
    virtual bool CanInsertEnumField() const { return false; }
    virtual void ModifyEnumField() {}
    virtual bool CanModifyEnumField() const { return false; }
    virtual void ModifyField() {}
    virtual bool CanModifyField() const { return false; }
    virtual void ModifyUserField() {}
    virtual bool CanModifyUserField() const { return false; }
    virtual void DeleteField() {}
    virtual bool CanDeleteField() const { return false; }
    virtual void InsertTOCField() {}
    virtual bool CanInsertTOCField() const { return false; }
    virtual void ModifyTOCField() {}
    virtual bool CanModifyTOCField() const { return false; }
    virtual void InsertSection() {}
    virtual bool CanInsertSection() const { return false; }
    virtual void ModifySection() {}
    virtual bool CanModifySection() const { return false; }
    virtual void DeleteSection() {}
    virtual bool CanDeleteSection() const { return false; }
    virtual void ShowNodeSettings() {}
    virtual bool CanShowNodeSettings() const { return false; }
    virtual void InsertPicture() {}
    virtual bool CanInsertPicture() const { return false; }
    virtual void ShowFontDialog() {}
    virtual bool CanShowFontDialog() const { return false; }
    virtual void ShowParagraphDialog() {}
    virtual bool CanShowParagraphDialog() const { return false; }
    virtual void ShowTabDialog() {}
    virtual bool CanShowTabDialog() const { return false; }
    virtual void ShowCellDialog() {}
    virtual bool CanShowCellDialog() const { return false; }
    virtual void InsertPageNumberField() {}

    // Act on the control that has the keyboard focus.
    virtual void Delete();
    virtual void Cut();
    virtual void Copy();
    virtual void Paste();
    virtual void PastePlainText();

protected:
    // The change handler every control of a frame calls.
    void MarkModified() { SetModified(true); }

private:
    bool m_modified = false;
    bool m_showAddFieldButton = false;
};

// The length edits in centimetres: digits, backspace and one decimal separator of the locale
// are typed; an emptied edit becomes "0", selected, when it changes or is left. The key filter
// answers whether the key is kept.
bool FilterMeasureKey(const QLineEdit* edit, QChar key);
void NormalizeMeasureEdit(QLineEdit* edit);
// Makes the edit a length edit of at most 5 characters; changed runs after every change.
void SetUpMeasureEdit(QLineEdit* edit, std::function<void()> changed);
// The edit's length, parsed by the locale; a text that is no number raises EAbortSaveData naming
// the field by its caption, with the edit focused and selected.
double ReadMeasureEdit(QLineEdit* edit, const QString& caption);
// A length as the frames show it: the locale's shortest form.
QString MeasureText(double centimetres);
