#pragma once

#include <QFrame>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class TXbrlDimensionFrame;
class TXbrlExportElementSetting;
class TXbrlExportSettings;
class TXbrlTaxonomy;
class TXbrlUnitList;
class TXbrlValueBase;

// What the definition view asks of the frame that edits a value.
class IXbrlValueBaseView
{
public:
    virtual ~IXbrlValueBaseView() = default;
    virtual void ShowValue(TXbrlExportSettings& settings, TXbrlValueBase& value, bool periodHidden,
                           TXbrlTaxonomy& taxonomy) = 0;
    virtual void SaveValue() = 0;
    virtual QWidget* GetControl() = 0;
};

// Puts the ids of the units that serve the type into the choice, keeping the chosen text.
void FillUnitChoice(QComboBox* choice, const TXbrlUnitList& units, const QString& type);

// A plain item: period, start of period and, for a number, unit and decimals.
class TXbrlDefaultValueFrame : public QFrame, public IXbrlValueBaseView
{
    Q_OBJECT
public:
    explicit TXbrlDefaultValueFrame(QWidget* parent = nullptr);

    void ShowValue(TXbrlExportSettings& settings, TXbrlValueBase& value, bool periodHidden,
                   TXbrlTaxonomy& taxonomy) override;
    void SaveValue() override;
    QWidget* GetControl() override { return this; }

    QLineEdit* ElementEdit() const { return m_elementEdit; }
    QLineEdit* TypeEdit() const { return m_typeEdit; }
    QWidget* PeriodPanel() const { return m_periodPanel; }
    QComboBox* PeriodComboBox() const { return m_periodComboBox; }
    QCheckBox* StartPeriodCheckBox() const { return m_startPeriodCheckBox; }
    QWidget* NumericPanel() const { return m_numericPanel; }
    QComboBox* UnitComboBox() const { return m_unitComboBox; }
    QComboBox* DecimalsComboBox() const { return m_decimalsComboBox; }

protected:
    // Shows the value's period, decimals and unit with the element text given.
    void ShowCommon(const QString& elementText, bool periodHidden, TXbrlTaxonomy& taxonomy);
    // The panel between the type and the period, where dimensions go.
    QVBoxLayout* DimensionLayout() const { return m_dimensionLayout; }

    TXbrlExportSettings* m_settings = nullptr;
    TXbrlValueBase* m_value = nullptr;

private:
    QLineEdit* m_elementEdit;
    QLineEdit* m_typeEdit;
    QVBoxLayout* m_dimensionLayout;
    QWidget* m_periodPanel;
    QComboBox* m_periodComboBox;
    QCheckBox* m_startPeriodCheckBox;
    QWidget* m_numericPanel;
    QComboBox* m_unitComboBox;
    QComboBox* m_decimalsComboBox;
};

// A tuple: its children's values are made by the model and not edited here.
class TXbrlTupleValueFrame : public QFrame, public IXbrlValueBaseView
{
    Q_OBJECT
public:
    explicit TXbrlTupleValueFrame(QWidget* parent = nullptr);

    void ShowValue(TXbrlExportSettings& settings, TXbrlValueBase& value, bool periodHidden,
                   TXbrlTaxonomy& taxonomy) override;
    void SaveValue() override {}
    QWidget* GetControl() override { return this; }

    QLineEdit* ElementEdit() const { return m_elementEdit; }

private:
    QLineEdit* m_elementEdit;
};

// An item with dimensions: as a plain item, with a member or typed value per dimension.
class TXbrlDimensionValueFrame : public TXbrlDefaultValueFrame
{
    Q_OBJECT
public:
    explicit TXbrlDimensionValueFrame(QWidget* parent = nullptr);

    void ShowValue(TXbrlExportSettings& settings, TXbrlValueBase& value, bool periodHidden,
                   TXbrlTaxonomy& taxonomy) override;
    void SaveValue() override;

    // One per dimension of the owner, in order; null for a dimension that has no members to show.
    const std::vector<TXbrlDimensionFrame*>& DimensionFrames() const { return m_dimensionFrames; }

private:
    void BuildDimensionFrames();

    TXbrlExportElementSetting* m_dimensionOwner = nullptr;
    std::vector<TXbrlDimensionFrame*> m_dimensionFrames;
};
