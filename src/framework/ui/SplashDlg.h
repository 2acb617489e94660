#pragma once

#include <QDialog>

class QLabel;

// The start-up picture, shown while the program starts when the program carries one
// (":/BMPSPLASH" as bitmap, or ":/BMPSPLASH.jpg"); it frees itself when another window of the
// program becomes active.
class TSplashDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSplashDlg(QWidget* owner = nullptr);

    // Loads the picture and sizes the window to it; false when the program has none.
    bool LoadSplashImage();
    QLabel* SplashImage() const { return m_splashImage; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_splashImage;
};

// Shows the splash window when the program carries a picture; errors are ignored.
void ShowSplash();
