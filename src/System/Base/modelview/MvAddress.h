#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// The address of a node of an Mv model: step texts from the root, written joined with "/". A step
// is a node name followed by one "[n]" (counted from 1) for every level of indexed list below it:
// "base/columns/width[2]", "base/rowColumns[1]/columnData", "list[2][3]".
class IAddress
{
public:
    virtual ~IAddress() = default;
    // Splits the text at "/" and appends the non-empty texts between as steps.
    virtual void Append(const QString& text) = 0;
    // In front of the first step when that begins with "[" (col followed by [3] gives col[3]);
    // otherwise a new first step. An empty text adds nothing.
    virtual void Prepend(const QString& text) = 0;
    // Clears the steps, then Append.
    virtual void SetText(const QString& text) = 0;
    virtual QString GetText() const = 0;
    virtual QString Step(int index) const = 0;
    // Whether this address lies below the other: with more steps, when the other's steps are this
    // one's first steps; with as many, when all but the last are equal and the other's last step
    // is a proper beginning of this one's followed there by "[" (cols[2] is below cols). An
    // address is not below itself.
    virtual bool IsBelow(const IAddress& other) const = 0;
    // A new address of all steps but the last.
    virtual std::shared_ptr<IAddress> Parent() const = 0;
    virtual int Count() const = 0;
    // When the last step ends with "]": the number after its last "[" minus 1; otherwise -1.
    virtual int RowIndex() const = 0;
};

class TAddress : public IAddress
{
public:
    TAddress() = default;
    explicit TAddress(const QString& text);
    // A path beginning with "/" stands alone; otherwise the base's steps come first.
    TAddress(const QString& baseText, const QString& pathText);

    void Append(const QString& text) override;
    void Prepend(const QString& text) override;
    void SetText(const QString& text) override;
    QString GetText() const override;
    QString Step(int index) const override;
    bool IsBelow(const IAddress& other) const override;
    std::shared_ptr<IAddress> Parent() const override;
    int Count() const override { return int(m_steps.size()); }
    int RowIndex() const override;

private:
    QStringList m_steps;
};

// A new TAddress of the text.
std::shared_ptr<IAddress> NewAddress(const QString& text);
// The name of a step: its text before any "[".
QString StepName(const QString& step);
// The indices "[n][m]..." of a text, counted from 1, in order. False when the text holds
// anything else (an empty text holds none and is fine).
bool ParseIndices(const QString& text, QList<int>& indices);
