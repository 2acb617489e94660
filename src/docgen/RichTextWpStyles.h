#pragma once

#include <QMap>
#include <QString>
#include <vector>

class TTkXMLStyleManager;

// A paragraph style of the editor: what its paragraph dialog and style box offer, as the named
// values of the word processor ("Font", "Size", "IndentLeft", "Tabs", ...).
struct TWPParagraphStyle
{
    QString Name;
    QString BaseStyle;
    bool IsDefault = false;
    QMap<QString, QString> Values;
};

using TWPStyleCollection = std::vector<TWPParagraphStyle>;

// The editor's paragraph styles made anew from the paragraph styles of the list, in the list's
// order, each with its effective values. Lengths go from millimetres to twips.
void CopyXMLStylesToWPStyles(TWPStyleCollection& editorStyles, const TTkXMLStyleManager& styles);
