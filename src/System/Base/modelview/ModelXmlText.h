#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <deque>

#include <utility>
#include <vector>

// Where the parts of a model document stand in its text, found by a scan of its tags without a
// parse. The open reads the root's children one at a time, each a document of its own with the
// cell lists of its columns left out and read from the text; the save measures each child it
// writes by the same scan, so that it refuses exactly what the open could not read.

using TTextRange = std::pair<qsizetype, qsizetype>; // start, end

struct TModelTextScan
{
    std::vector<TTextRange> Children; // each child "md" element of the root's list
    // The cell lists of the columns within the children ("mdl" elements), in the order of the
    // text; none when ListsPlain is false.
    std::vector<TTextRange> Lifted;
    int ChildDepth = 0; // how deep any child's nodes may nest below it
    // No "mdl" scanned has attributes: the mark that stands for a list left out is an attribute,
    // and must be told from them. A document with one such list leaves every list in the text.
    bool ListsPlain = true;
};

enum class TModelTextPart
{
    Document, // a whole model document
    RootChild // the text of one child of the root, its "md" element as the writer writes it
};

// Scans the text; false when it cannot be split as the parser would read it (then it is read
// whole, and the parser says what is wrong with it). The writer of the text may name, in their
// order, the contents of lists it wrote of plain cells (each "md" element of a text or amount
// with its "id", "cs" and "v", no attributes, comments or lists): the scan steps over them, as it
// would find nothing else in them.
bool ScanModelText(QByteArrayView bytes, TModelTextPart part, TModelTextScan& scan,
                   const std::vector<TTextRange>& plainCellLists = {});

// The text of a piece to parse: `prefix`, then the bytes [start, end) with the lists of `lifted`
// from `next` on that lie within them left out, each marked by its number ("<mdl lifted="3"/>"),
// its index in `lifted` plus `numbered`. `next` moves past the lists left out.
QByteArray LiftedPieceText(QByteArrayView prefix, QByteArrayView bytes, qsizetype start, qsizetype end,
                           const std::vector<TTextRange>& lifted, size_t& next, size_t numbered = 0);
// The same text in the parts it is made of, for a reader that need not hold it joined: views of
// `prefix`, of `bytes` and of the marks, which `marks` holds.
std::vector<QByteArrayView> LiftedPieceParts(QByteArrayView prefix, QByteArrayView bytes, qsizetype start, qsizetype end,
                                             const std::vector<TTextRange>& lifted, size_t& next, size_t numbered,
                                             std::deque<QByteArray>& marks);
