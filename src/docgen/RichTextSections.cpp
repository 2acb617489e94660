/*
 * Checks how section markers nest, for a whole text before saving or for a selection. Fragments
 * are broken into characters, and each opening marker goes on a stack that the closing marker with
 * the same pair id must pop. The full check also sorts sections into inline ones, which end in
 * their own paragraph, and ones that span whole paragraphs, and throws with a cursor position when
 * a section is neither.
 */
#include "docgen/RichTextSections.h"

#include "docgen/RichTextFormat.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <vector>

namespace {

using namespace vn::richtext;

struct RichTextMarker
{
    int pairId = 0;
    bool opening = false;
    QString name;
    int position = 0;
};

// The section marker at the fragment, if it is one.
bool RichTextMarkerAt(const QTextFragment& fragment, RichTextMarker& marker)
{
    const QTextCharFormat format = fragment.charFormat();
    if (!format.hasProperty(kSectionPairId))
        return false;
    const auto object = FieldObjectOf(format);
    const auto* section = dynamic_cast<const TSectionObject*>(object.get());
    if (!section)
        return false;
    marker = {format.intProperty(kSectionPairId), section->Opening(), section->Name(), fragment.position()};
    return true;
}

// The characters of a block in order, each object character as a fragment of its own.
template <class F>
void RichTextForEachCharacter(const QTextBlock& block, F&& visit)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Lives only while this fragment is visited, so a visitor that keeps the marker must copy
        // it.
        RichTextMarker marker;
        const bool isMarker = RichTextMarkerAt(fragment, marker);
        for (int i = 0; i < fragment.length(); ++i)
            visit(fragment.position() + i, isMarker ? &marker : nullptr);
    }
}

// A section still waiting for its closing marker; paragraph is true when only opening markers
// stood before it in its block, which makes it a candidate for spanning whole paragraphs.
struct RichTextOpenSection
{
    RichTextMarker marker;
    bool paragraph = false;
};

[[noreturn]] void RichTextSectionError(const QString& names, int position)
{
    throw EAbortSaveData(QStringLiteral("Error at section: ") + names, position);
}

// Whether only markers follow the position within the block.
bool RichTextOnlyMarkersAfter(const QTextBlock& block, int position)
{
    bool only = true;
    RichTextForEachCharacter(block, [&](int at, const RichTextMarker* marker) {
        if (at > position && !marker)
            only = false;
    });
    return only;
}

} // namespace

std::set<int> CheckRichTextSections(const QTextDocument& document)
{
    std::set<int> paragraphSections;
    std::vector<RichTextOpenSection> open;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::set<int> openedHere;
        std::vector<RichTextMarker> inlineOpen;
        // Opening markers leave this true, so several sections can begin at the same paragraph
        // start. Any other character or a closing marker ends it.
        bool atStart = true;
        RichTextForEachCharacter(block, [&](int position, const RichTextMarker* marker) {
            if (!marker) {
                atStart = false;
                return;
            }
            if (marker->opening) {
                openedHere.insert(marker->pairId);
                if (!atStart)
                    inlineOpen.push_back(*marker);
                open.push_back({*marker, atStart});
                return;
            }
            // The closing marker must belong to the innermost open section: open A, open B, close
            // A throws with A's name.
            if (open.empty() || open.back().marker.pairId != marker->pairId)
                RichTextSectionError(marker->name, position);
            const RichTextOpenSection popped = open.back();
            open.pop_back();
            if (!popped.paragraph) {
                // The popped section is the last entry here: an inline section left open at the
                // end of its block has already thrown, so this list matches the inline entries on
                // the main stack.
                inlineOpen.pop_back();
            } else if (RichTextOnlyMarkersAfter(block, position)) {
                paragraphSections.insert(popped.marker.pairId);
            } else if (!openedHere.count(popped.marker.pairId)) {
                RichTextSectionError(marker->name, position);
            }
            atStart = false;
        });
        if (!inlineOpen.empty()) {
            QStringList names;
            // Names run from the innermost section outwards, while the position is that of the
            // outermost marker.
            for (auto it = inlineOpen.rbegin(); it != inlineOpen.rend(); ++it)
                names << it->name;
            RichTextSectionError(names.join(QStringLiteral(", ")), inlineOpen.front().position);
        }
    }
    // Sections still open at the end are whole-paragraph ones; the writer closes nothing for them.
    for (const RichTextOpenSection& section : open) {
        if (section.paragraph)
            paragraphSections.insert(section.marker.pairId);
    }
    return paragraphSections;
}

// Markers outside start (inclusive) to end (exclusive) are ignored. A closing marker without its
// partner settles the answer as false, and a marker left on the stack does too; a range without
// markers is complete.
bool RichTextSelectionSectionsComplete(const QTextDocument& document, int start, int end)
{
    std::vector<int> stack;
    bool complete = true;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        RichTextForEachCharacter(block, [&](int position, const RichTextMarker* marker) {
            if (!marker || position < start || position >= end)
                return;
            if (marker->opening) {
                stack.push_back(marker->pairId);
            } else if (stack.empty() || stack.back() != marker->pairId) {
                complete = false;
            } else {
                stack.pop_back();
            }
        });
    }
    return complete && stack.empty();
}
