#pragma once

#include <QFrame>
#include <QToolButton>
#include <memory>

class QMenuBar;
namespace vn {
struct StreamObject;
}

// A button of the run-time tool bar: its command id ("Tag", 0 for none) and the number from which
// its bitmap is found: the program's bitmap ResourceNumber + 1.
class TToolbarButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TToolbarButton(QWidget* parent = nullptr);
    int ResourceNumber() const { return m_resourceNumber; }
    void SetResourceNumber(int value) { m_resourceNumber = value; }
    int BitmapId() const { return m_resourceNumber + 1; }

private:
    int m_resourceNumber = 0;
};

// A vertical etched line between groups of buttons.
class TToolbarDivider : public QWidget
{
    Q_OBJECT
public:
    explicit TToolbarDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The tool bar the legacy main window loads from prefix + "TOOL.TOL" in the program folder.
class TRunTimeToolbar : public QFrame
{
    Q_OBJECT
public:
    explicit TRunTimeToolbar(QWidget* parent = nullptr);
    // The definition's buttons and dividers at their places; EReadError for another root class.
    static std::unique_ptr<TRunTimeToolbar> FromStream(const vn::StreamObject& tree);

    // The definition asks for menu images taken from the square buttons.
    bool HasImageList() const { return m_hasImageList; }
    QList<TToolbarButton*> Buttons() const;

private:
    bool m_hasImageList = false;
};

// The program's bitmap with the numeric id: "bitmaps/<id>.png" of the program folder, else the
// built-in resource of that name; null when there is none.
QIcon ProgramBitmap(int id);

// Reads the tool bar of the prefix, hands it to the main window (message 5287) and keeps it when
// the window takes it, freeing the previous one. A missing or damaged file shows message 10037
// and keeps the previous tool bar.
bool LoadRunTimeToolbar(const QString& prefix);
// The current tool bar; nullptr when none.
TRunTimeToolbar* CurrentRunTimeToolbar();
// With an image list: every item of the menu loses its image, then each item with the command of
// a square button (width and height differ by less than 3) gets that button's image, counted over
// the square buttons from 0 (property "ImageIndex", -1 for none).
void SyncMenuImages(QMenuBar* menu);
TToolbarButton* FindToolbarButton(int tag);
void EnableToolbarButton(int tag, bool disable);
void SetToolbarButtonDown(int tag, bool down);
void FreeRunTimeToolbar();
