#pragma once

#include <QDialog>
#include <QFrame>
#include <QTreeWidgetItem>

class QPushButton;
class QTreeWidget;
class TXbrlExportElementSetting;
class TXbrlExportSettings;

// The concept tree of a taxonomy's export settings. Expanding or collapsing a node is kept on its
// setting, so the tree opens as it was left.
class TXbrlExportElementSettingsFrame : public QFrame
{
    Q_OBJECT
public:
    // A tree node with the setting it stands for (not owned).
    class TNodeData : public QTreeWidgetItem
    {
    public:
        explicit TNodeData(TXbrlExportElementSetting* setting) : Setting(setting) {}
        TXbrlExportElementSetting* Setting;
    };

    explicit TXbrlExportElementSettingsFrame(QWidget* parent = nullptr);

    // Fills the tree and selects the first node of the settings' last-selected setting.
    void ShowSettings(TXbrlExportSettings& settings);
    // The selected node's setting; nullptr when none is selected.
    TXbrlExportElementSetting* SelectedSetting() const;

    QTreeWidget* Tree() const { return m_tree; }

private:
    void AddChildren(TNodeData* node);

    TXbrlExportSettings* m_settings = nullptr;
    QTreeWidget* m_tree;
};

// "Select export element": picks a concept; headings cannot be picked.
class TXbrlExportElementSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TXbrlExportElementSettingsForm(QWidget* parent = nullptr);

    TXbrlExportElementSettingsFrame* Frame() const { return m_frame; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

private:
    // Ends with OK only for a selected node that is no heading.
    void TrySelect();

    TXbrlExportElementSettingsFrame* m_frame;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

// Runs "Select export element" on the settings: the chosen setting, made the settings' last
// selected one, or nullptr when cancelled.
TXbrlExportElementSetting* SelectExportElement(TXbrlExportSettings& settings, QWidget* parent = nullptr);
