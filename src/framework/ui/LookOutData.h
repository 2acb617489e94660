#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// The command buttons of the main window's look-out bar, in folders, as the look-out data resource
// holds them: zero-terminated 8-bit texts and 16-bit numbers (low byte first). A folder name, then
// items of caption, bitmap resource name and command id; an item with empty texts and id 0 ends
// the folder, an empty folder name ends the data.
struct TLookOutItem
{
    QString Caption;
    QString BitmapName;
    std::uint16_t CommandId = 0;
};

struct TLookOutFolder
{
    QString Name;
    QList<TLookOutItem> Items;
};

// Raises EInOutError when the data ends before its end marks.
QList<TLookOutFolder> ReadLookOutData(const QByteArray& data);
