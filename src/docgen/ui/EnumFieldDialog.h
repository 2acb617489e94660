#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableWidget;
class TFieldFormat;
class TTkXMLFieldFormatManager;

// "Enumerated field setting": a numbering field's description, series ("A" to "J") and level
// (1 to 10), and the levels of the series' numbering format "inc" + letter in the document's
// format list, which OK replaces by the edited copy.
bool ExecuteEnumFieldDialog(QString& description, QString& series, int& level, TTkXMLFieldFormatManager& fieldFormats);

class TEnumFieldForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLevels = 10;

    TEnumFieldForm(TTkXMLFieldFormatManager& fieldFormats, QWidget* parent = nullptr);
    ~TEnumFieldForm() override;

    QLineEdit* DescriptionEdit() const { return m_description; }
    QComboBox* SerieComboBox() const { return m_series; }
    QComboBox* LevelComboBox() const { return m_level; }
    QTableWidget* LevelGrid() const { return m_grid; }
    const TFieldFormat& WorkingFormat() const { return *m_working; }

    void LoadSeries();
    void AddLevelClick();
    void RemoveLevelClick();
    void LevelChange();
    // Ends the grid's edit and puts the working copy into the format list.
    void StoreFormat();

private:
    void FillGrid();
    void CellChanged(int row, int column);

    TTkXMLFieldFormatManager& m_formats;
    std::unique_ptr<TFieldFormat> m_working;
    QLineEdit* m_description;
    QComboBox* m_series;
    QComboBox* m_level;
    QTableWidget* m_grid;
    bool m_filling = false;
};
