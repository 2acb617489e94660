#pragma once

#include "System/Data/ZolAddress.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;
class IAddressFrame;
class TZolReportExprEval;

// "Edit expression": the expression text and its bindings of identifiers to addresses, edited on
// a copy; OK gives the copy's text and bindings to the expression.
bool ExecuteExpressionDialog(TZolReportExprEval& expression);
// The address dialog of one binding: identifier (when shown), address kind and provider id. On
// OK the address is the kind's frame's, or none with "==== Not set ====" (the identifier is then
// emptied). flag is handed to the kind's frame.
bool EditZolAddress(bool showAddressId, QString& addressId, bool flag, TZolAddressRef& address);

class TExpressionForm : public QDialog
{
    Q_OBJECT
public:
    TExpressionForm(const TZolReportExprEval& expression, QWidget* parent = nullptr);
    ~TExpressionForm() override;

    QLineEdit* ExpressionEdit() const { return m_expressionEdit; }
    QTableWidget* AddressGrid() const { return m_grid; }
    TZolReportExprEval& Clone() const { return *m_clone; }

    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    // The clone takes the box's text.
    void TakeText();

private:
    void FillGrid();
    int CurrentBinding() const;

    std::unique_ptr<TZolReportExprEval> m_clone;
    QLineEdit* m_expressionEdit;
    QTableWidget* m_grid;
};

class TChangeAddressForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kNotSet = "==== Not set ====";

    TChangeAddressForm(bool showAddressId, bool flag, QWidget* parent = nullptr);

    QComboBox* AddressTypeComboBox() const { return m_type; }
    QLineEdit* AddressIdEdit() const { return m_addressId; }
    QLineEdit* ProviderIdEdit() const { return m_providerId; }
    QWidget* AddressFrame() const { return m_frame; }

    void Load(const QString& addressId, const TZolAddressRef& address);
    void AddressTypeChange();
    // The address of the chosen kind, or none.
    TZolAddressRef ResultAddress() const;

private:
    bool m_flag;
    TZolAddressRef m_address;
    QComboBox* m_type;
    QLabel* m_addressIdLabel;
    QLineEdit* m_addressId;
    QLineEdit* m_providerId;
    QWidget* m_area;
    QVBoxLayout* m_areaLayout;
    QWidget* m_frame = nullptr;
    IAddressFrame* m_frameInterface = nullptr;
};
