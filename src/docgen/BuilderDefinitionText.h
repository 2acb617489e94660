#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>

// Text forms of the document builder's definition file: strict and plain comma texts, Booleans,
// locale ids and name=value lists.

// Strict comma text (only commas separate); a list of one empty item is written as two quotes.
QString BuilderStrictCommaText(const QStringList& items);
QStringList ParseBuilderStrictCommaText(const QString& text);
// Plain comma text (commas and blanks separate).
QString BuilderPlainCommaText(const QStringList& items);
QStringList ParseBuilderPlainCommaText(const QString& text);

// "true"/"false" in any letter case or a number (non-zero is true); an empty text gives the
// default; anything else raises EConvertError.
bool ParseBuilderBoolean(const QString& text, bool missing);
inline QString BuilderBooleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// A locale id; 0 when the text is no number.
int ParseBuilderLcid(const QString& text);
// Lines of a multi-line text and back ("\n" between lines in memory).
QStringList BuilderTextLines(const QString& text);

// The text of the named child element; empty when it is missing.
QString BuilderChildText(const vn::XmlNode& element, const QString& name);
// Appends a child element holding the text.
vn::XmlNode AddBuilderTextElement(vn::XmlNode& element, const QString& name, const QString& text);

// An ordered list of name=value items as the definition stores them. Names compare without
// regard to letter case, as the stored lists always did.
class TBuilderNameValues
{
public:
    const QStringList& Items() const { return m_items; }
    void SetItems(const QStringList& items) { m_items = items; }
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    QString Name(int index) const;
    QString ValueAt(int index) const;
    int IndexOfName(const QString& name) const;
    QString Value(const QString& name) const;
    // An empty value removes the pair.
    void SetValue(const QString& name, const QString& value);
    // Keeps a pair with an empty value (rules whose description is empty).
    void SetPair(const QString& name, const QString& value);

    bool operator==(const TBuilderNameValues& other) const { return m_items == other.m_items; }

private:
    QStringList m_items;
};
