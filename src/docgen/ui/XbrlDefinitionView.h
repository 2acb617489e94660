#pragma once

#include <QFrame>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class IXbrlValueBaseView;
class TXbrlExportSettings;
class TXbrlTaxonomy;
class TXbrlValueDefinition;

// Shows one value definition: its taxonomy and join option, and below them the frame that edits
// the value of its concept.
class TXbrlDefinitionViewFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TXbrlDefinitionViewFrame(QWidget* parent = nullptr);
    ~TXbrlDefinitionViewFrame() override;

    // Saves and frees the frame shown so far, then shows the definition (nothing for null).
    // Raises for a concept of no known kind and for a typed dimension without exactly one member;
    // the definition then shows without a value frame.
    void ShowValue(TXbrlValueDefinition* definition, TXbrlExportSettings* settings, bool periodHidden,
                   TXbrlTaxonomy* taxonomy);
    // Saves the value frame and the join option into the shown definition.
    void Save();

    TXbrlValueDefinition* Definition() const { return m_definition; }
    IXbrlValueBaseView* ValueFrame() const { return m_valueFrame.get(); }
    QWidget* TaxonomyPanel() const { return m_taxonomyPanel; }
    QLineEdit* TaxonomyEdit() const { return m_taxonomyEdit; }
    QCheckBox* JoinDuplicatesCheckBox() const { return m_joinDuplicatesCheckBox; }

private:
    std::unique_ptr<IXbrlValueBaseView> CreateValueFrame() const;

    TXbrlValueDefinition* m_definition = nullptr;
    std::unique_ptr<IXbrlValueBaseView> m_valueFrame;
    QScrollArea* m_scrollBox;
    QVBoxLayout* m_contentLayout;
    QWidget* m_taxonomyPanel;
    QLineEdit* m_taxonomyEdit;
    QCheckBox* m_joinDuplicatesCheckBox;
};

// The control that holds the view frame, filling it.
class TXbrlDefinitionView : public QWidget
{
    Q_OBJECT
public:
    explicit TXbrlDefinitionView(QWidget* parent = nullptr);

    TXbrlValueDefinition* GetDefinition() const { return m_frame->Definition(); }
    void Save() { m_frame->Save(); }
    void ShowValue(TXbrlValueDefinition* definition, TXbrlExportSettings* settings, bool periodHidden,
                   TXbrlTaxonomy* taxonomy)
    {
        m_frame->ShowValue(definition, settings, periodHidden, taxonomy);
    }
    TXbrlDefinitionViewFrame* Frame() const { return m_frame; }

private:
    TXbrlDefinitionViewFrame* m_frame;
};
