#pragma once

#include <QWidget>

// A caption followed by an etched horizontal line: a group separator in dialogs.
class TLabeledLine : public QWidget
{
    Q_OBJECT
public:
    explicit TLabeledLine(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    // Where the line starts; the line is drawn only when the control is wider than this.
    int LineStart() const;
    // The line's height: half the font's text height.
    int LineY() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};
