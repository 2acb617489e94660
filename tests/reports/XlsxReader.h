/*
 * Loads the sheet, style and shared-string XML of an .xlsx archive in the constructor and keeps
 * them as parsed documents, so the archive is closed again before the first query. Cell combines
 * the three: the sheet gives a number or an index into the shared strings, and the cell's style
 * index leads through the cell formats to a font. Check Ok first, because a file that cannot be
 * opened leaves the documents empty and the queries then answer with empty results or 0.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <zip.h>

// Reads a workbook's first worksheet back, describing each cell in one line:
// "<value> | <font name> <size>[ bold][ italic][ underline] | <alignment>[ | @]", where the value is
// "n:<number>", "s:<text>" or "blank".
class XlsxReader
{
public:
    explicit XlsxReader(const QString& fileName)
    {
        int error = 0;
        zip_t* zip = zip_open(fileName.toLocal8Bit().constData(), ZIP_RDONLY, &error);
        if (!zip)
            return;
        // The shared strings do not count towards m_ok, since a workbook without text cells may
        // lack that part.
        m_ok = Load(zip, "xl/worksheets/sheet1.xml", m_sheet) && Load(zip, "xl/styles.xml", m_styles);
        Load(zip, "xl/sharedStrings.xml", m_strings);
        zip_close(zip);
        // Cells refer to these entries by position, so an entry with no direct t child still adds
        // an empty string and the later indices stay right.
        for (const pugi::xml_node si : m_strings.child("sst").children("si"))
            m_sharedStrings << QString::fromUtf8(si.child("t").text().get());
    }

    bool Ok() const { return m_ok; }

    QString Cell(const QString& address) const
    {
        const pugi::xpath_node found =
            m_sheet.select_node(QStringLiteral("//sheetData/row/c[@r='%1']").arg(address).toUtf8().constData());
        // A cell missing from the sheet gives an empty string, while one that is there without a
        // value gives "blank" followed by its style.
        if (!found)
            return {};
        const pugi::xml_node c = found.node();
        QString value = QStringLiteral("blank");
        // With t="s" the v element holds a zero-based index into the shared strings, so a v of 0
        // gives "s:" and the first entry.
        if (c.child("v")) {
            const QString v = QString::fromUtf8(c.child_value("v"));
            value = QLatin1String(c.attribute("t").value()) == QLatin1String("s")
                        ? QStringLiteral("s:") + m_sharedStrings.value(v.toInt())
                        : QStringLiteral("n:") + v;
        }
        return value + Style(c.attribute("s").as_int());
    }

    // The addresses of the cells of a row, in order.
    QStringList Row(int row) const
    {
        QStringList addresses;
        const pugi::xpath_node found =
            m_sheet.select_node(QStringLiteral("//sheetData/row[@r='%1']").arg(row).toUtf8().constData());
        for (const pugi::xml_node c : found.node().children("c"))
            addresses << QString::fromUtf8(c.attribute("r").value());
        return addresses;
    }

    // The width of a column (1-based), 0 when it has none of its own.
    double ColumnWidth(int column) const
    {
        // One col element can cover a span: min 2 and max 4 answer for columns 2, 3 and 4.
        for (const pugi::xml_node col : m_sheet.child("worksheet").child("cols").children("col")) {
            if (col.attribute("min").as_int() <= column && column <= col.attribute("max").as_int())
                return col.attribute("width").as_double();
        }
        return 0;
    }

private:
    static bool Load(zip_t* zip, const char* name, pugi::xml_document& document)
    {
        zip_file_t* file = zip_fopen(zip, name, 0);
        if (!file)
            return false;
        QByteArray bytes;
        char buffer[4096];
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(read));
        zip_fclose(file);
        // The document parses its own copy of the buffer, so bytes may go when the function
        // returns.
        return bool(document.load_buffer(bytes.constData(), std::size_t(bytes.size())));
    }

    QString Style(int index) const
    {
        const pugi::xml_node styles = m_styles.child("styleSheet");
        // Both the style index and fontId count from zero: index 2 takes two steps to the third
        // format. Past the end xf is a null node, whose fontId reads as 0 and so picks the first
        // font.
        pugi::xml_node xf = styles.child("cellXfs").first_child();
        for (int i = 0; i < index && xf; ++i)
            xf = xf.next_sibling();
        pugi::xml_node font = styles.child("fonts").first_child();
        for (int i = 0; i < xf.attribute("fontId").as_int() && font; ++i)
            font = font.next_sibling();
        QString text = QStringLiteral(" | %1 %2").arg(QString::fromUtf8(font.child("name").attribute("val").value()),
                                                     QString::fromUtf8(font.child("sz").attribute("val").value()));
        if (font.child("b"))
            text += QStringLiteral(" bold");
        if (font.child("i"))
            text += QStringLiteral(" italic");
        if (font.child("u"))
            text += QStringLiteral(" underline");
        const QString alignment = QString::fromUtf8(xf.child("alignment").attribute("horizontal").value());
        text += QStringLiteral(" | ") + (alignment.isEmpty() ? QStringLiteral("-") : alignment);
        if (xf.attribute("numFmtId").as_int() == 49)
            text += QStringLiteral(" | @");
        return text;
    }

    bool m_ok = false;
    pugi::xml_document m_sheet;
    pugi::xml_document m_styles;
    pugi::xml_document m_strings;
    QStringList m_sharedStrings;
};
