#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TZolPageNo;
class TZolTextLogo;
class TZolTitle;

// The page-number dialog: the first page number, whether the first page shows one, and the text.
class TWP_SIDA : public QDialog
{
    Q_OBJECT

public:
    explicit TWP_SIDA(QWidget* parent = nullptr);

    QLineEdit* FirstPageNoEdit = nullptr;
    QCheckBox* ShowFirstPageCheckBox = nullptr;
    QLineEdit* TextEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    void OKButtonClick();
};

class TWP_TEXTLOGO : public QDialog
{
    Q_OBJECT

public:
    explicit TWP_TEXTLOGO(QWidget* parent = nullptr);

    QCheckBox* FirstPageCheckBox = nullptr;
    QCheckBox* RestOfPagesCheckBox = nullptr;
    QLineEdit* TextEdits[4] = {};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

class TWP_TITEL : public QDialog
{
    Q_OBJECT

public:
    explicit TWP_TITEL(QWidget* parent = nullptr);

    QLineEdit* TextEdit = nullptr;
    QCheckBox* FirstPageCheckBox = nullptr;
    QCheckBox* RestofPagesCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

class TGotoForm : public QDialog
{
    Q_OBJECT

public:
    explicit TGotoForm(QWidget* parent = nullptr);
    void SetPageCount(int count);
    // The page the edit holds, 0 when it holds no page of the document.
    int Page() const;

    QLabel* LblPage = nullptr;
    QLineEdit* EdtPage = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void UpdateOk();
    int m_pageCount = 0;
};

// Each shows its dialog modally on the setting; true when the user confirmed a change, which is
// then stored.
bool EditPageNumber(TZolPageNo& setting);
bool EditTextLogo(TZolTextLogo& setting);
bool EditTitle(TZolTitle& setting);
// True when the user confirmed a page from 1 to the page count; the page then holds it.
bool AskGotoPage(int pageCount, int& page);
