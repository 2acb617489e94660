#pragma once

class QTextDocument;
class TTkXmlAddressConverter;

// Passes every address of a text through the converter: section conditions and loops as field
// texts, data, user and sum fields through its mapping event (which may change their formats).
// flags holds the loop kinds the whole text lies in; the text's own loops add theirs while they
// are open. Display texts stay as they are.
void RemapRichTextFieldAddresses(QTextDocument& document, TTkXmlAddressConverter& converter, unsigned flags);
