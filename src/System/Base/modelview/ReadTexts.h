#pragma once

#include "platform/XmlDom.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

// The texts a model read stores in its nodes, each held once: the row names of a table recur in
// every company's note, and a name such as "GridModel" in every table. While one lives on a
// thread, the first short texts read there are kept to be shared, up to a bound, so that a read of
// texts that never recur holds few twice; a long text seldom recurs and is not looked for. Every
// text stored is counted once by the thread's memory budget (TMdMemoryBudget).
class TReadTexts
{
public:
    TReadTexts();
    ~TReadTexts();
    TReadTexts(const TReadTexts&) = delete;
    TReadTexts& operator=(const TReadTexts&) = delete;

    // The text to store: one held already, or this one.
    static QString Stored(QString text);
    // The same for the text of a cell's bytes as `read` reads them (false when it refuses them),
    // looked for by the bytes: a text read before is not made again.
    static bool StoredFromBytes(QByteArrayView bytes, vn::XmlPlainTextReader read, QString& text);
    // A mark of what the texts stored and not kept have taken so far, as the budget counted them.
    static qint64 AloneMark();
    // The texts stored and not kept since the mark went with the nodes that held them: the budget
    // has them back, and counts them again when they are read again.
    static void GiveBackAlone(qint64 mark);

private:
    static constexpr qsizetype kKept = 1 << 16;
    static constexpr qsizetype kShort = 64;

    QSet<QString> m_texts;
    // The texts of cells by their bytes in the document read.
    QHash<QByteArray, QString> m_byBytes;
    qint64 m_alone = 0;
    TReadTexts* m_outer;
};
