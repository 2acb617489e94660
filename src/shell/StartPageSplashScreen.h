#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

class QLabel;

// The PNG of the program's icon resource (":/icons/<name>/<size>.png") whose size lies nearest
// the given one, scaled to it; null when the resource has none.
QPixmap LoadResourceIcon(const QString& name, int size = 64);

// Where the name box draws its two texts: the product name large, the version under it, so that a
// short version ends under the name's right edge.
struct TSplashNameLayout
{
    int NameWidth = 0;    // w1: the name at size 40
    int VersionWidth = 0; // w2: the version at size 24
    int Left = 0;         // a: where the wider of the two is centred in the box
    QRect NameRect;
    QRect VersionRect;
};
TSplashNameLayout SplashNameLayout(const QFont& boxFont, const QString& name, const QString& version, const QSize& box);

// The borderless window with the product name, the version and the program icon that shows while
// the program starts. Only its panels show (the window itself is transparent); it frees itself as
// soon as another window of the program becomes active, which happens when the main window comes up.
class TStartPageSplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TStartPageSplashScreen(QWidget* parent = nullptr);

    // Makes the splash, centred on the screen, and shows it at once; nothing owns it.
    static TStartPageSplashScreen* ShowSplash(const QString& productName, const QString& version,
                                              bool showTestVersion, const QString& iconResourceName);

    void SetTexts(const QString& productName, const QString& version);
    // The icon of the resource into the white square; false (and the square stays empty) without one.
    bool LoadIcon(const QString& iconResourceName);
    TSplashNameLayout NameLayout() const;

    QWidget* Panel1;
    QWidget* NameBox;
    QWidget* TestversionBox;
    QWidget* Panel2;
    QLabel* IconBox;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PaintFrame();
    void PaintNameBox();
    void PaintTestversionBox();
    void LeaveWhenOtherWindowActive();

    QString m_productName;
    QString m_version;
};
