#pragma once

#include <QComboBox>
#include <QFrame>

class IGroupRoot;

// The choice of the amount unit of the group's statements: kronor, thousands or millions.
// Entry i is value scale i of the layouts.
class TNoValorFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TNoValorFrame(QWidget* parent = nullptr);

    QComboBox* ValorComboBox() const { return m_combo; }
    // Shows the value scale of the current group's income-statement layout.
    void Update();
    // The group the frame works on; the current group document when none is given.
    void SetRoot(IGroupRoot* root) { m_root = root; }

private:
    void ValorComboBoxChange(int index);
    IGroupRoot* Root() const;

    QComboBox* m_combo;
    IGroupRoot* m_root = nullptr;
    bool m_updating = false;
};
