/*
 * Builds a list's columns and rows in memory from one pass over an XML text, then hands out rows
 * in file order or in a column's sorted order. Load fetches the bytes and Parse passes the tokens
 * to StartElement and EndElement, which share the element stack, the collected text and the one
 * column or row being built. A finished column or row moves into the list when its element closes.
 * Columns must come before the rows, because cells are placed by column position.
 */
#include "framework/StructuredInfoXmlReader.h"

#include "System/Base/storage/ZipFile.h"
#include "framework/StructuredInfoManager.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// Far above any list the program ships; keeps a damaged archive from filling the memory.
constexpr qint64 kMaxListSize = 64 * 1024 * 1024;

QString CanNotOpen(const QString& name)
{
    return QStringLiteral("Can not open file \"%1\"").arg(name);
}

QString CanNotRead(const QString& name, const QString& reason)
{
    return QStringLiteral("Can not read \"%1\": %2").arg(name, reason);
}

// Any other text, such as "TRUE" or "1", leaves value as it was, so a column property keeps its
// default.
bool ReadBoolText(const QString& text, bool& value)
{
    if (text != u"true" && text != u"false")
        return false;
    value = text == u"true";
    return true;
}

// The position in names becomes the value: "center" in {"left", "right", "center"} gives 2. The
// order of names must therefore match the numeric codes of the target. An unlisted text changes
// nothing.
template <typename T>
void SetFromNames(const QString& text, std::initializer_list<const char*> names, T& value)
{
    T i = 0;
    for (const char* name : names) {
        if (text == QLatin1String(name)) {
            value = i;
            return;
        }
        ++i;
    }
}

} // namespace

TXmlStructuredInfoReader::TXmlStructuredInfoReader(TStructuredInfo& info, const QString& fileName,
                                                   const QString& archiveName)
    : TStructuredInfoReader(info, fileName), m_archiveName(archiveName)
{
}

TXmlStructuredInfoReader::~TXmlStructuredInfoReader() = default;

QByteArray TXmlStructuredInfoReader::OpenStream() const
{
    if (!m_archiveName.trimmed().isEmpty()) {
        if (!QFileInfo::exists(m_archiveName))
            throw TStructuredInfoReaderException(CanNotOpen(m_archiveName));
        // Archive errors are turned into the reader's own exception, so the message names the
        // list.
        try {
            std::unique_ptr<IZipFile> zip = CreateZipFile();
            zip->Open(m_archiveName, true);
            zip->SetPassword(StructuredInfoArchivePassword());
            return zip->ExtractToBytes(m_fileName, kMaxListSize);
        } catch (const Exception& e) {
            throw TStructuredInfoReaderException(CanNotRead(m_fileName, e.Message()));
        }
    }
    const QString path = QDir::isAbsolutePath(m_fileName) ? m_fileName : QDir(vn::ProgramDir()).filePath(m_fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TStructuredInfoReaderException(CanNotOpen(m_fileName));
    return file.readAll();
}

void TXmlStructuredInfoReader::Load()
{
    const QByteArray data = OpenStream();
    QXmlStreamReader xml(data);
    try {
        Parse(xml);
    } catch (const EConvertError& e) {
        // CreateZolValue raises this for an impossible date in a cell.
        throw TStructuredInfoReaderException(CanNotRead(m_fileName, e.Message()));
    }
    // Parse also stops at malformed XML without raising anything, so the error has to be asked for
    // here.
    if (xml.hasError())
        throw TStructuredInfoReaderException(CanNotRead(
            m_fileName, QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber())));
    FindKeyColumn();
}

void TXmlStructuredInfoReader::Parse(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: StartElement(xml); break;
        case QXmlStreamReader::EndElement: EndElement(xml.name().toString()); break;
        // The parser may deliver one element's text in several pieces, so they are appended.
        case QXmlStreamReader::Characters: m_text += xml.text(); break;
        default: break;
        }
    }
}

void TXmlStructuredInfoReader::StartElement(QXmlStreamReader& xml)
{
    // Drops the blanks between tags, so that an element without children starts with an empty
    // text.
    m_text.clear();
    const QString name = xml.name().toString();
    m_stack.push_back(name);
    // Inside a column or row, names are not interpreted here, so a cell may itself be called "row"
    // or "column". It is already on the stack, which keeps the depth right.
    if (m_column || m_row)
        return;
    if (name == u"meta-data") {
        // ReadMetaData consumes the end tag too, so EndElement never gets to remove this name.
        m_stack.pop_back();
        ReadMetaData(xml);
    } else if (name == u"column-def") {
        SetFromNames(xml.attributes().value(QStringLiteral("width-unit")).toString(), {"percentage", "mm"}, m_widthUnit);
    } else if (name == u"column") {
        // Finished rows were filled up to the column count of their time; a later column would
        // leave them one cell short.
        if (!m_rows.empty())
            throw TStructuredInfoReaderException(CanNotRead(m_fileName, QStringLiteral("a column follows the rows")));
        m_column = std::make_unique<TStructuredInfoColumn>(m_info, ColumnCount());
        m_openDepth = int(m_stack.size());
    } else if (name == u"row") {
        m_row = std::make_unique<TStructuredInfoRow>(m_info);
        m_openDepth = int(m_stack.size());
        m_cellColumn = -1;
    }
}

void TXmlStructuredInfoReader::EndElement(const QString& name)
{
    const QString text = m_text.trimmed();
    // Taken before the pop, so the closing element counts itself. With a column at depth 2, its
    // properties close at 3 and the column at 2; anything deeper is ignored.
    const int depth = int(m_stack.size());
    m_stack.pop_back();
    if (m_column) {
        if (depth == m_openDepth)
            m_columns.push_back(std::move(m_column));
        else if (depth == m_openDepth + 1)
            SetColumnProperty(name, text);
    } else if (m_row) {
        if (depth == m_openDepth) {
            // Columns after the row's last cell still need cells.
            FillDefaultCells(ColumnCount());
            m_rows.push_back(std::move(m_row));
        } else if (depth == m_openDepth + 1) {
            AddCell(name, text);
        }
    } else if (name == u"caption") {
        // Only a caption outside columns and rows gets here; if there are several, the last one
        // stays.
        m_caption = text;
    }
}

void TXmlStructuredInfoReader::SetColumnProperty(const QString& name, const QString& text)
{
    TStructuredInfoColumn& column = *m_column;
    if (name == u"name" || name == u"caption" || name == u"expression" || name == u"format") {
        if (text.isEmpty())
            return;
        QString& target = name == u"name" ? column.Name
                          : name == u"caption" ? column.Caption
                          : name == u"expression" ? column.Expression
                                                 : column.Format;
        target = text;
    } else if (name == u"width") {
        bool ok = false;
        const int width = text.toInt(&ok);
        if (ok)
            column.Width = width;
    } else if (name == u"align") {
        SetFromNames(text, {"left", "right", "center"}, column.Alignment);
    } else if (name == u"data-type") {
        ZolDataTypeOfName(text, column.DataType);
    } else if (name == u"calculated") {
        ReadBoolText(text, column.Calculated);
    } else if (name == u"visible") {
        ReadBoolText(text, column.Visible);
    } else if (name == u"sort") {
        SetFromNames(text, {"key", "yes", "no"}, column.SortKind);
    }
}

// Appends cells from the row's current end up to, but not including, upTo, keeping cell and column
// positions equal. Calculated columns get no value object instead of a typed empty one.
void TXmlStructuredInfoReader::FillDefaultCells(int upTo)
{
    TStructuredInfoRow& row = *m_row;
    for (int i = row.CellCount(); i < upTo; ++i) {
        TStructuredInfoColumn& column = *m_columns[std::size_t(i)];
        row.AddCell(std::make_unique<TStructuredInfoCell>(
            row, column, column.Calculated ? nullptr : CreateEmptyValue(column.DataType)));
    }
}

void TXmlStructuredInfoReader::AddCell(const QString& name, const QString& text)
{
    // A cell goes to the column of its name, never back before the previous cell; an unknown
    // name takes the next column.
    int index = -1;
    // There is no early exit, so among columns of the same name the last one wins.
    for (const auto& column : m_columns)
        if (column->Name == name)
            index = column->Index();
    // With columns A, B, C and the previous cell in A, a cell C gives max(1, 2) = 2 and B is
    // filled as a default. A following cell A gives max(3, 0) = 3, which is past the end and
    // raises the error below.
    index = std::max(m_cellColumn + 1, index);
    if (index >= ColumnCount())
        throw TStructuredInfoReaderException(
            CanNotRead(m_fileName, QStringLiteral("row %1 has more cells than the list has columns").arg(m_rows.size() + 1)));
    FillDefaultCells(index);
    TStructuredInfoColumn& column = *m_columns[std::size_t(index)];
    m_row->AddCell(std::make_unique<TStructuredInfoCell>(*m_row, column, CreateZolValue(text, column.DataType)));
    m_cellColumn = index;
}

// Copies the whole element, tags included, into m_metaData as XML text. Comments and processing
// instructions are dropped, and a later meta-data element replaces an earlier one.
void TXmlStructuredInfoReader::ReadMetaData(QXmlStreamReader& xml)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(xml.name().toString());
    writer.writeAttributes(xml.attributes());
    // The depth starts at 1 for the start tag already read. The atEnd test ends the loop on
    // truncated input, which Load then reports.
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(xml.name().toString());
            writer.writeAttributes(xml.attributes());
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            --depth;
            break;
        case QXmlStreamReader::Characters: writer.writeCharacters(xml.text().toString()); break;
        default: break;
        }
    }
    m_metaData = text;
    m_text.clear();
}

TStructuredInfoRow* TXmlStructuredInfoReader::GetFileRow(int index) const
{
    return index >= 0 && index < RowCount() ? m_rows[std::size_t(index)].get() : nullptr;
}

void TXmlStructuredInfoReader::Sort(TStructuredInfoColumn& column, bool ascending)
{
    if (!column.IsSortedAs(ascending))
        column.Sort(ascending);
}

// Without a valid sort column, index counts in file order; otherwise it counts in that column's
// order.
TStructuredInfoRow* TXmlStructuredInfoReader::GetRow(int index)
{
    TStructuredInfoColumn* column = GetColumn(m_sortColumn);
    if (!column)
        return GetFileRow(index);
    Sort(*column, m_ascending);
    return column->RowAt(index, m_ascending);
}

TStructuredInfoRow* TXmlStructuredInfoReader::FindRowInColumn(const QString& text, TStructuredInfoColumn& column,
                                                              int& index)
{
    // Sorts by the column searched, not by m_sortColumn, so index fits GetRow only when the two
    // are the same column.
    Sort(column, m_ascending);
    const bool found = column.Search(text, m_ascending, index);
    return found ? column.RowAt(index, m_ascending) : nullptr;
}
