#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Binary blocks that page controls keep in their page layouts: the link segments of labels
// ("TextList") and the SRU data of field controls ("SRUData"). Both are read from page layouts
// that come with the form package or with a document; a damaged block raises vn::EReadError and
// never makes the reader allocate beyond the bytes it was given.

// The command offset a link or button adds to its command number.
enum TButtonKind : quint8 { bkApplication = 0, bkStandard = 1, bkWindows = 2 };

// The command number HandleCommand receives: the kind's offset plus the command, in 16 bits.
quint16 ButtonCommandNumber(int kind, int command);

// One segment of a label: its link data and the width it was last drawn with.
struct TLabelObj
{
    quint8 Kind = bkApplication;
    quint16 Command = 0;
    QString CommandParam;
    quint16 FirstCommand = 0; // 0: none
    bool IsLink = false;
    int Width = 0; // filled at each paint
};

struct TLabelSegment
{
    QString Text; // at most 255 characters
    TLabelObj Data;
};

using TLabelStringList = std::vector<TLabelSegment>;

// The "TextList" block: a 16-bit count, then per segment the text (length byte and bytes), kind,
// command, parameter (32-bit length and bytes), first command and link flag; little-endian.
TLabelStringList ReadTextList(const QByteArray& block);
QByteArray WriteTextList(const TLabelStringList& segments);

// SRU data of a field control; only SruNo is used by the program, the rest is carried unchanged.
struct TSRUCtrl
{
    qint32 SruNo = 0;
    qint32 Number2 = 0;
    quint8 B1 = 0, B2 = 0, B3 = 0, B4 = 0;
    QString Text;
    qint32 Version = 2;
};

// Version 2 (always written): "SruHeader" marker, version, SruNo, Number2, B1-B4, text. Version 1
// (older pages, no marker): 16-bit SruNo and Number2, B1-B4, 16 bits unused. A block that does not
// begin with the marker is read as version 1; other versions read nothing past the version.
void ReadSruBlock(TSRUCtrl& sru, const QByteArray& block);
QByteArray WriteSruBlock(const TSRUCtrl& sru);
