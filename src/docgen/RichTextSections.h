#pragma once

#include "platform/Exception.h"

#include <QString>
#include <set>

class QTextDocument;

// A save stopped because the text cannot be stored as it stands; Position is the character the
// editor puts the cursor on.
class EAbortSaveData : public Exception
{
public:
    EAbortSaveData(const QString& message, int position) : Exception(message), m_position(position) {}
    int Position() const { return m_position; }

private:
    int m_position;
};

// Checks that the section markers of the text pair and nest, that inline sections stay within
// one paragraph and that sections over whole paragraphs begin at a paragraph start and end at a
// paragraph end. Answers the pair ids of the sections that span whole paragraphs; raises
// EAbortSaveData "Error at section: <names>" otherwise.
std::set<int> CheckRichTextSections(const QTextDocument& document);
// True when every marker between the positions has its partner there too, properly nested.
bool RichTextSelectionSectionsComplete(const QTextDocument& document, int start, int end);
