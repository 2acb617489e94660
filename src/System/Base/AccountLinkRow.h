#pragma once

#include <QString>
#include <QtGlobal>

// What the account-link row picker needs of a row of a row layout. The group's rows implement
// it, so the picker in the base user interface knows nothing of the group model.
class IAccountLinkRow
{
public:
    virtual ~IAccountLinkRow() = default;
    virtual const QString& Caption() const = 0;
    // 1 heading row, 2 plain row, 3 sum row; other values have no stand-in caption.
    virtual quint16 RowType() const = 0;
    virtual qint32 Level() const = 0;
};
