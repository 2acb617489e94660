#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

// Asked about a folder the user confirmed; false keeps the path dialog open.
using TChangePathCheck = std::function<bool(const QString& path)>;

// "Modify selected path": edits one folder. OK accepts only a folder that exists, or one it may
// create; the edit then shows the folder as normalised.
class TChangePathForm : public TUiDlgForm
{
    Q_OBJECT
public:
    static constexpr int kMinWidth = 259;
    static constexpr int kMaxWidth = 1200;

    TChangePathForm(bool mayCreate, TChangePathCheck check, QWidget* owner = nullptr);

    QString Path() const;
    void SetPath(const QString& path);

    QLineEdit* PathEdit = nullptr;
    QToolButton* OpenFolderDlgSpeedButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OKButtonClick();
    // Creates the missing folder with its parents; false (after the message) when it cannot.
    bool CreateFolder(const QString& text);
    // Shows the normalised folder and asks the check; closes with OK when it agrees.
    void Confirm(const QString& folder);
    void SelectFolderClick();

    bool m_mayCreate = false;
    TChangePathCheck m_check;
};

// Edits the path in a "Modify selected path" dialog; true when the user confirmed a folder, which
// `path` then holds.
bool EditPath(QString& path, QWidget* owner, bool mayCreate, TChangePathCheck check);
