#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QRadioButton;
class TTreeNodePageSettingsData;

struct TPageSize
{
    QString Name;
    double Width = 0; // cm
    double Height = 0;
};

// The paper formats a page can take: A4, A3 and A5, with their names and sizes from Qt's paper
// table.
class TPageSizes
{
public:
    TPageSizes();
    void GetNames(QStringList& names) const;
    int Count() const { return int(m_sizes.size()); }
    double Width(int index) const { return m_sizes.at(size_t(index)).Width; }
    double Height(int index) const { return m_sizes.at(size_t(index)).Height; }
    // The first format of that size either way round; -1 when none.
    int IndexOfSize(double a, double b) const;

private:
    std::vector<TPageSize> m_sizes;
};

// Paper format, orientation and margins of a page-settings node; embedded by the section and
// document frames, which read and clear its modified flag.
class TDGDPageSettingsFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TDGDPageSettingsFrame(QWidget* parent = nullptr);

    void Load(TTreeNodePageSettingsData* node);
    // Raises EAbortSaveData naming the first margin that is no number; nothing is written then.
    void CheckEdits();
    void Save();
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // Runs after every change of a control.
    std::function<void()> OnChange;

    QComboBox* FormatBox() const { return m_format; }
    QRadioButton* PortraitButton() const { return m_portrait; }
    QRadioButton* LandscapeButton() const { return m_landscape; }
    QLineEdit* MarginEdit(int index) const { return m_margins[index]; } // top, bottom, left, right

private:
    void Changed();

    TTreeNodePageSettingsData* m_node = nullptr;
    bool m_modified = false;
    double m_storedWidth = 0;
    double m_storedHeight = 0;
    TPageSizes m_sizes;
    QComboBox* m_format;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QLineEdit* m_margins[4];
};
