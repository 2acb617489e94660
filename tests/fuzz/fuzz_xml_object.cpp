// The XML object mapper: a document read into element objects of every property kind, saved and
// read again. Both readings must hold the same objects, properties and texts.
#include "FuzzSupport.h"

#include "FuzzXmlClasses.h"

#include <QBuffer>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "xml_object";

// The documented escaping of attribute values and element text writes a soft hyphen as "-" and
// drops the control characters other than tab, CR and LF; a reading is compared after the same.
QString Escaped(QString text)
{
    text.replace(QChar(0xAD), u'-');
    text.removeIf([](QChar c) { return c.unicode() < 32 && c != u'\t' && c != u'\r' && c != u'\n'; });
    return text;
}

// Every object with every property, its texts and its children, depth first.
QString Dump(const TXmlObject& root)
{
    QString text;
    std::vector<std::pair<const TXmlObject*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [object, depth] = pending.back();
        pending.pop_back();
        text += QString(depth, u' ') + object->ClassName();
        for (const vn::PropInfo* p : object->PropertyList())
            text += QStringLiteral(" %1=%2").arg(p->name, object->GetPropValueText(object->GetAttrName(*p), false));
        text += QStringLiteral(" text[%1] comment[%2] cdata[%3]\n")
                    .arg(object->ElementText(), object->Comment(), object->CDataText());
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            pending.emplace_back(object->GetChild(i), depth + 1);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    vn::fuzz::RegisterFuzzXmlClasses();

    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    vn::fuzz::TKindsXml first;
    try {
        first.LoadFromStream(in);
    } catch (const EXmlException&) {
        return 0;
    } catch (const vn::EXmlDomError&) {
        return 0;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    try {
        first.SaveToStream(out);
    } catch (const EXmlException&) {
        // Refused to save: nothing is lost.
        return 0;
    } catch (const vn::EXmlDomError&) {
        return 0;
    }
    QByteArray saved = out.data();
    QBuffer back(&saved);
    back.open(QIODevice::ReadOnly);
    vn::fuzz::TKindsXml second;
    try {
        second.LoadFromStream(back);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the saved document does not load: ") + e.Message(), QString::fromLatin1(saved));
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the saved document reads otherwise"), Escaped(Dump(first)),
                        Escaped(Dump(second)));
    return 0;
}
