#pragma once

#include <QDialog>

class TDGDPageSettingsFrame;
class TTreeNodePageSettingsData;

// "Page settings": the paper and margins of a generated document's section.
class TDGDPageSettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDGDPageSettingsForm(QWidget* parent = nullptr);

    TDGDPageSettingsFrame* Frame() const { return m_frame; }

private:
    // OK keeps the form open while a margin is no number.
    void OkClicked();

    TDGDPageSettingsFrame* m_frame;
};

// Loads the node into the form and shows it; true only when OK was chosen and something changed,
// after the change was written into the node.
bool ExecuteDGDPageSettingsDialog(TTreeNodePageSettingsData* node);
