/*
 * Walks the field objects of a text in document order and hands their addresses to the converter
 * together with the loop kinds open at that point. Section markers open and close loops on the
 * way, so the order of the walk decides which flags a field sees. Each object is rebuilt from its
 * character's format, changed, and written back into the same character.
 */
#include "docgen/RichTextRemap.h"

#include "docgen/RichTextFormat.h"
#include "docgen/TkXmlAddressManager.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

using namespace vn::richtext;

namespace {

// The open loops of each kind; a kind stays in the flags while any loop of it is open.
struct RichTextLoopCounters
{
    // Indexed by kind, which is 1 or 2 here, so bit 0 of the flags is not touched by loops.
    int counts[3] = {0, 0, 0};
    unsigned flags = 0;

    void Enter(int kind)
    {
        ++counts[kind];
        flags |= 1u << kind;
    }
    void Leave(int kind)
    {
        if (--counts[kind] <= 0)
            flags &= ~(1u << kind);
    }
};

// An opening marker's condition and loop are mapped before its own loop counts as open, so they
// see only the loops around it.
void RichTextRemapSection(TSectionObject& section, TTkXmlAddressConverter& converter, RichTextLoopCounters& loops)
{
    section.SetCondition(converter.MapFieldTextAddresses(loops.flags, section.Condition()));
    if (section.Loop().isEmpty())
        return;
    // The kind is asked of the loop text as it was before mapping, which may change that text. Any
    // answer other than 1 counts as 2.
    const int kind = converter.GetLoopKind(section.Loop()) == 1 ? 1 : 2;
    section.SetLoop(converter.MapFieldTextAddresses(loops.flags, section.Loop()));
    if (section.Opening())
        loops.Enter(kind);
    else
        loops.Leave(kind);
}

void RichTextRemapObject(TAbstractFieldObject& object, TTkXmlAddressConverter& converter, RichTextLoopCounters& loops)
{
    if (auto* section = dynamic_cast<TSectionObject*>(&object)) {
        RichTextRemapSection(*section, converter, loops);
    } else if (auto* field = dynamic_cast<TFieldObject*>(&object)) {
        QString format = field->Format();
        if (field->Address() && converter.OnMap)
            converter.OnMap(loops.flags, *field->Address(), format);
        field->SetFormat(format);
    } else if (auto* sum = dynamic_cast<TSumFieldObject*>(&object)) {
        QString format = sum->Format();
        if (sum->Address() && converter.OnMap)
            converter.OnMap(loops.flags, *sum->Address(), format);
        sum->SetFormat(format);
    }
}

} // namespace

void RemapRichTextFieldAddresses(QTextDocument& document, TTkXmlAddressConverter& converter, unsigned flags)
{
    RichTextLoopCounters loops;
    loops.flags = flags;
    // Loops around the whole text start with a count of 1. If flags has bit 1 set, an inner loop
    // of kind 1 raises the count to 2 and its end returns it to 1, so the flag stays.
    for (int kind = 1; kind <= 2; ++kind)
        loops.counts[kind] = (flags & (1u << kind)) ? 1 : 0;
    // Positions are collected first because changing formats during the walk could upset the
    // fragment iterators. They stay valid, as no character is added or removed.
    std::vector<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (IsFieldObject(it.fragment().charFormat())) {
                // Neighbouring objects with equal formats share one fragment, so each character is
                // taken separately.
                for (int i = 0; i < it.fragment().length(); ++i)
                    positions.push_back(it.fragment().position() + i);
            }
        }
    }
    QTextCursor cursor(&document);
    // Groups all the changes into one undo step.
    cursor.beginEditBlock();
    for (const int position : positions) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        const auto object = FieldObjectOf(format);
        RichTextRemapObject(*object, converter, loops);
        QTextCharFormat changed = format;
        changed.setProperty(kFieldBytes, FieldObjectToBytes(*object));
        cursor.setCharFormat(changed);
    }
    cursor.endEditBlock();
}
