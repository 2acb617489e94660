#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A captioned group of radio buttons chosen by index (-1 none), laid out in columns, as the form
// address frames show their modes.
class TZolAddressRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TZolAddressRadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
                          QWidget* parent);

    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    void Changed();

private:
    QButtonGroup* m_buttons;
};
