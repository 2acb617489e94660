// A model document read whole and read in pieces, the root's children apart with the cells of
// their tables taken from the text: both readings must give the same tree and messages, a document
// read whole must read in pieces too, and one refused whole must be refused in pieces. The notes'
// classes are registered, so that their own ways of reading a node are read both ways.
#include "FuzzSupport.h"

#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/MvModelXml.h"
#include "System/Base/modelview/ZolModel.h"
#include "notes/NotesLibrary.h"

#include <QRegularExpression>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "model_xml";

// Ids a reading makes anew (a note of an older file gets one) numbered in their order, since each
// reading makes others; ids the input holds stay.
QByteArray NumberNewIds(const QByteArray& input, QByteArray reading)
{
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"));
    const QString text = QString::fromUtf8(reading);
    QStringList made;
    QString numbered;
    qsizetype kept = 0;
    for (QRegularExpressionMatchIterator it = id.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (input.contains(match.captured().toLatin1()))
            continue;
        if (!made.contains(match.captured()))
            made << match.captured();
        numbered += QStringView(text).sliced(kept, match.capturedStart() - kept);
        numbered += QStringLiteral("{new id %1}").arg(made.indexOf(match.captured()));
        kept = match.capturedEnd();
    }
    if (made.isEmpty())
        return reading;
    numbered += QStringView(text).sliced(kept);
    return numbered.toUtf8();
}

// The tree as written, or what stopped the reading; the messages shown on the way come first.
QByteArray Reading(const QByteArray& input, TModelXmlRead read, bool& readWell)
{
    QStringList shown;
    SetZOLErrorMessageHook([&shown](int number, const QString& text) { shown << QStringLiteral("%1 %2").arg(number).arg(text); });
    QByteArray reading;
    readWell = false;
    try {
        const TModelXmlContent content = ReadModelXml(input, read);
        reading = content.Root ? NumberNewIds(input, ModelXmlBytes(content.Root.get(), QStringLiteral("1"), 0)) : QByteArray("no root");
        readWell = true;
    } catch (const Exception& e) {
        reading = e.Message().toUtf8();
    }
    SetZOLErrorMessageHook({});
    return shown.join(u'\n').toUtf8() + '\n' + reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    static const bool registered = [] {
        RegisterModelView();
        RegisterNotes();
        return true;
    }();
    (void)registered;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    bool wholeRead = false, apartRead = false;
    const QByteArray whole = Reading(input, TModelXmlRead::Whole, wholeRead);
    const QByteArray apart = Reading(input, TModelXmlRead::RootChildrenApart, apartRead);
    if (wholeRead != apartRead)
        Finding(kTarget,
                wholeRead ? QStringLiteral("the document read whole does not read in pieces")
                          : QStringLiteral("the document refused whole reads in pieces"),
                QString::fromUtf8(whole), QString::fromUtf8(apart));
    else if (wholeRead)
        vn::fuzz::CheckSame(kTarget, QStringLiteral("the document reads otherwise in pieces"), whole, apart);
    return 0;
}
