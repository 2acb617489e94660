#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class TDimension;

// One dimension of a value: the member of an explicit dimension, chosen from its list, or the
// text of a typed one.
class TXbrlDimensionFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TXbrlDimensionFrame(QWidget* parent = nullptr);

    // A value still without a member shows the member last chosen for the dimension.
    void InitExplicitMember(TDimension& dimension, const QString& value, int number);
    // Raises EXbrlError unless the typed list has exactly one member.
    void InitTypedMember(TDimension& dimension, const QString& value, int number);
    // The chosen member's content id (remembered for the dimension when there is one), or the
    // typed text.
    QString TakeValue();

    QLabel* CaptionLabel() const { return m_captionLabel; }
    QComboBox* MemberComboBox() const { return m_memberComboBox; }
    QLineEdit* TypedEdit() const { return m_typedEdit; }

private:
    TDimension* m_dimension = nullptr;
    QLabel* m_captionLabel;
    QComboBox* m_memberComboBox;
    QLineEdit* m_typedEdit;
};
