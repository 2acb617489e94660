#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QProgressBar;

// The pictures a wait form can show: 0 and 1 information, 2 the spreadsheet program's icon, 3 a
// warning, 4 a picture of the caller's.
enum TStandardIcon { siDefault = 0, siInformation = 1, siSpreadsheet = 2, siWarning = 3, siOwnIcon = 4 };

// A small modeless window that tells the user to wait: an icon, one or two lines of text and, if
// asked, a progress bar. The caller shows it, advances the bar and frees it.
class TWaitForm : public QDialog
{
    Q_OBJECT
public:
    // The text is split into two lines at its first CR LF; caption and text are trimmed of blanks
    // and control characters at both ends. The window is as wide as its text.
    TWaitForm(QWidget* owner, bool showProgress, int maximum, const QPixmap& ownPicture, int iconKind,
              const QString& infoText, const QString& caption);
    // Handles what is pending once, so the windows below are repainted before the caller goes on.
    ~TWaitForm() override;

    QProgressBar* ProgressBar() const { return m_progressBar; }
    QLabel* Image() const { return m_image; }
    QLabel* InfoLabel() const { return m_infoLabel; }
    QLabel* InfoLabel2() const { return m_infoLabel2; }

    // A new icon of the kind: information for 0 and 1, warning for 3, the spreadsheet icon for 2,
    // none for others. Kind 4 has no standard icon and raises.
    QIcon TranslateStandardIconToIcon(int kind) const;
    // The icon theme's spreadsheet icon; none without a theme that has one.
    static QIcon GetExcelIcon();

private:
    void SetInfoText(const QString& text);

    QLabel* m_image;
    QLabel* m_infoLabel;
    QLabel* m_infoLabel2;
    QProgressBar* m_progressBar;
};
