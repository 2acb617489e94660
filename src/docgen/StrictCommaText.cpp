/*
 * Joins items into one comma-separated text and splits such text again, scanning once from left to
 * right and treating quotes as special only where an item begins.
 */
#include "docgen/StrictCommaText.h"

QString StrictCommaText(const QStringList& lines)
{
    QStringList items;
    for (const QString& line : lines) {
        if (line.contains(u',') || line.contains(u'"'))
            items << u'"' + QString(line).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            items << line;
    }
    // An empty list and a list of one empty item both give empty text, so a caller that must tell
    // them apart handles that case itself.
    return items.join(u',');
}


QStringList ParseStrictCommaText(const QString& text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    QString item;
    int i = 0;
    while (true) {
        item.clear();
        if (i < text.size() && text.at(i) == u'"') {
            ++i;
            while (i < text.size()) {
                if (text.at(i) == u'"') {
                    // Inside quotes a doubled quote stands for one: "a""b" reads as a"b, while a
                    // single quote ends the quoted part.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // Anything between the closing quote and the next comma belongs to the item.
            while (i < text.size() && text.at(i) != u',')
                item += text.at(i++);
        } else {
            while (i < text.size() && text.at(i) != u',')
                item += text.at(i++);
        }
        items << item;
        // The end is tested before the comma is skipped, so "a," goes round once more and gives a
        // second, empty item.
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    return items;
}


