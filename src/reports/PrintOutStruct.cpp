/*
 * Spools a print job to disk as fixed-size records and then prints it from there. The Write
 * methods fill one shared buffer, which WriteRecord appends to the spool file and clears, while
 * EndPageMark notes how many records have been drawn so far. Finish writes the list file and
 * passes it to RenderSpoolJob, which reads both files back and draws page by page. The device
 * record must be written first, because the renderer picks its printer from the first record and
 * leaves that one out of the drawing.
 */
#include "reports/PrintOutStruct.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/TempFiles.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/Text8.h"
#include "reports/FtInfo.h"
#include "reports/PrinterPlatform.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>
#include <memory>

namespace {

// A length byte and 255 characters. The offsets below depend on it: the face ends at 32 + 256 =
// 288, where the text begins, and the text ends at 288 + 256 = 544, the record size.
constexpr int kShortStringSize = 256;
constexpr int kFaceOffset = 32;
constexpr int kTextOffset = 288;
constexpr int kSpoolUnitsPerInch = 300;
const QString kSpoolFailedText = QStringLiteral("Kan ikke starte hjelpeprogrammet for utskrift.");

qint32 IntAt(const QByteArray& record, int offset)
{
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

QString ShortStringAt(const QByteArray& record, int offset)
{
    // Read as unsigned, since a length above 127 would otherwise turn negative where char is
    // signed.
    const int length = static_cast<unsigned char>(record.at(offset));
    return vn::FromText8(record.constData() + offset + 1, length);
}

// The style bits of a record's style code.
std::int16_t StyleBitsOf(int code)
{
    // Code 0, which StyleCode gives for style bits above 3, falls to the default and is drawn
    // underlined, without bold or italic.
    switch (code) {
    case 1:
        return 0;
    case 2:
        return kFtBold;
    case 3:
        return kFtItalic;
    case 4:
        return kFtBold | kFtItalic;
    default:
        return kFtUnderline;
    }
}

void DrawRecord(QPainter& painter, const QByteArray& record)
{
    const int kind = IntAt(record, 16);
    if (kind == TPrintOutStruct::kKindLine) {
        const QPoint from(IntAt(record, 0), IntAt(record, 8));
        const QPoint to(IntAt(record, 4), IntAt(record, 12));
        // A rule is a filled rectangle of its thickness; other lines are drawn thin.
        if (IntAt(record, 20) == 1) {
            // Both corners belong to the rectangle, so a rule from (100, 50) to (400, 54) fills
            // 301 by 5 units. The thickness comes from the coordinates alone; the value at offset
            // 24 is not read for lines.
            painter.fillRect(QRect(from, to).normalized(), Qt::black);
        } else {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(from, to);
        }
        return;
    }
    if (kind != TPrintOutStruct::kKindText)
        return;
    const QFont font = CreateLogicalFont(StyleBitsOf(IntAt(record, 20)), ShortStringAt(record, kFaceOffset),
                                         IntAt(record, 24));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const QString text = ShortStringAt(record, kTextOffset);
    // For right-aligned text the record's x is the right edge: with x 1000 and a text 240 wide,
    // drawing starts at 760.
    int x = IntAt(record, 0);
    if (IntAt(record, 28) & TPrintOutStruct::kAlignRight)
        x -= metrics.horizontalAdvance(text);
    // The record holds the top of the text but drawText wants the baseline, hence the added
    // ascent.
    painter.drawText(x, IntAt(record, 8) + metrics.ascent(), text);
}

// The printer a device record names ("device;driver;port;").
std::unique_ptr<IPrinterConnection> OpenRecordPrinter(const QByteArray& deviceRecord)
{
    IPrinterPlatform* platform = GetPrinterPlatform();
    const QStringList parts = ShortStringAt(deviceRecord, kTextOffset).split(u';');
    if (!platform || parts.isEmpty())
        return nullptr;
    // Only the name before the first semicolon is compared, and it must match exactly; driver and
    // port play no part.
    for (const TPlatformPrinter& printer : platform->Printers()) {
        if (printer.Name == parts.first())
            return platform->Open(printer);
    }
    return nullptr;
}

void MapUnits(QPainter& painter, const TDeviceMetrics& metrics)
{
    // Maps 300 logical units to one inch of device dots, so at 600 dpi a record coordinate of 150
    // lands on dot 300.
    painter.setWindow(0, 0, kSpoolUnitsPerInch, kSpoolUnitsPerInch);
    painter.setViewport(0, 0, metrics.DpiX, metrics.DpiY);
}

bool PrintRecords(IPrinterConnection& printer, const QString& title, const QList<QByteArray>& records,
                  const QList<int>& pageEnds)
{
    printer.ResetDevice(printer.DriverDeviceMode());
    const TDeviceMetrics metrics = printer.Metrics();
    QPainter painter;
    if (!printer.StartDoc(painter, title))
        return false;
    // Runs on across pages because the page ends are running totals: with ends 3 and 7, the first
    // page draws records 1 to 3 and the second 4 to 7. If the spool file holds fewer records,
    // drawing stops at the last one.
    int next = 0;
    for (int page = 0; page < pageEnds.size(); ++page) {
        // StartDoc has already opened the first page, so only later pages ask for a new one.
        if (page > 0 && !printer.NewPage(painter)) {
            printer.AbortDoc(painter);
            return false;
        }
        MapUnits(painter, metrics);
        // The counts leave out the device record, which comes first in the file.
        for (; next < pageEnds[page] && next + 1 < records.size(); ++next)
            DrawRecord(painter, records[next + 1]);
    }
    return printer.EndDoc(painter);
}

} // namespace

// ---- TPrintOutStruct ----

TPrintOutStruct::TPrintOutStruct(const QString& spoolNameArgument, const QString& title)
    : m_record(kRecordSize, '\0'), m_title(title)
{
    m_programFolder = QFileInfo(spoolNameArgument).absolutePath();
    m_spoolFile = CreateTempFileName(true, QStringLiteral("PCL"));
    m_tempFolder = QFileInfo(m_spoolFile).absolutePath() + u'/';
    m_file.setFileName(m_spoolFile);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("TPrintOutStruct.Create: %1 cannot be written").arg(m_spoolFile));
    // The spool file's name is the first line of the list file; page counts are appended after it
    // and Finish puts the title between them.
    m_list << m_spoolFile;
}

TPrintOutStruct::~TPrintOutStruct() = default;

QString TPrintOutStruct::ListFileName() const
{
    // Only the last suffix is replaced, so "PCL12.tmp" is paired with "PCL12.dat" in the same
    // folder.
    const QFileInfo info(m_spoolFile);
    return info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".dat");
}

void TPrintOutStruct::PutInt(int offset, int value)
{
    qToLittleEndian<qint32>(value, m_record.data() + offset);
}

void TPrintOutStruct::PutShortString(int offset, const QString& text)
{
    const QByteArray bytes = vn::ToShortStringBytes(text);
    m_record[offset] = char(bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_record.begin() + offset + 1);
    Q_ASSERT(bytes.size() < kShortStringSize);
}

void TPrintOutStruct::WriteRecord()
{
    if (m_file.write(m_record) != kRecordSize)
        throw EInOutError(QStringLiteral("TPrintOutStruct.Write: %1 cannot be written").arg(m_spoolFile));
    ++m_recordCount;
    // The next record must start from zeros: a line record sets nothing beyond offset 27 and would
    // otherwise carry the previous text along.
    m_record.fill('\0');
}

// Counted in m_recordCount but not in m_drawnRecords, so the page ends leave it out.
void TPrintOutStruct::WriteDeviceRecord(const QString& device, const QString& driver, const QString& port)
{
    m_deviceText = QStringLiteral("%1;%2;%3;").arg(device, driver, port);
    m_record.fill('\0');
    PutShortString(kTextOffset, m_deviceText);
    WriteRecord();
}

void TPrintOutStruct::WriteLineRecord(int x1, int y1, int x2, int y2, int lineType)
{
    PutInt(0, x1);
    PutInt(4, x2);
    PutInt(8, y1);
    PutInt(12, y2);
    PutInt(16, kKindLine);
    // Types 1 and 2 become filled rules, with 2 or 5 at offset 24; any other type becomes a thin
    // line.
    PutInt(20, lineType == 1 || lineType == 2 ? 1 : 2);
    PutInt(24, lineType == 1 ? 2 : lineType == 2 ? 5 : 1);
    WriteRecord();
    ++m_drawnRecords;
}

int TPrintOutStruct::StyleCode(int styleBits)
{
    switch (styleBits) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

void TPrintOutStruct::WriteTextRecord(int x, int y, int alignment, const QString& face, int sizeAndStyle,
                                      const QString& text)
{
    PutInt(0, x);
    PutInt(8, y);
    PutInt(16, kKindText);
    // A sizeAndStyle of 123 splits into 12 points and style bits 3, stored as code 4.
    PutInt(20, StyleCode(sizeAndStyle % 10));
    PutInt(24, sizeAndStyle / 10);
    PutInt(28, alignment);
    PutShortString(kFaceOffset, face);
    PutShortString(kTextOffset, text);
    WriteRecord();
    ++m_drawnRecords;
}

// Whole pages reach the disk as they end.
void TPrintOutStruct::EndPageMark()
{
    // The total so far, not the page's own count. Records written after the last mark belong to no
    // page and are not drawn.
    m_list << QString::number(m_drawnRecords);
    if (!m_file.flush())
        throw EInOutError(QStringLiteral("TPrintOutStruct.EndPageMark: %1 cannot be written").arg(m_spoolFile));
}

bool TPrintOutStruct::Finish()
{
    // Closed before rendering, since RenderSpoolJob opens the same file by name and must find all
    // of it on disk.
    m_file.close();
    // The title goes into a copy, so m_list keeps only the file name and the counts.
    QStringList list = m_list;
    list.insert(1, m_title);
    // The list appears under its name only once commit succeeds, so a failed write leaves no
    // half-written list.
    QSaveFile listFile(ListFileName());
    bool written = listFile.open(QIODevice::WriteOnly);
    if (written) {
        listFile.write(vn::ToText8(list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        written = listFile.commit();
    }
    if (written && RenderSpoolJob(ListFileName())) {
        QFile::remove(ListFileName());
        QFile::remove(m_spoolFile);
        return true;
    }
    // The files stay, so the job can be looked into or printed again.
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(kSpoolFailedText);
    else
        vn::LogLine(kSpoolFailedText);
    return false;
}

// ---- the spool renderer ----

bool RenderSpoolJob(const QString& listFile)
{
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = vn::FromText8(list.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return false;
    QFile spool(lines[0]);
    if (!spool.open(QIODevice::ReadOnly))
        return false;
    QList<QByteArray> records;
    // A tail shorter than a full record is left unread, so the fixed offsets stay within each
    // record.
    while (spool.bytesAvailable() >= TPrintOutStruct::kRecordSize)
        records << spool.read(TPrintOutStruct::kRecordSize);
    QList<int> pageEnds;
    // The first two lines are the spool file and the title; page ends start at the third.
    for (int i = 2; i < lines.size(); ++i)
        pageEnds << lines[i].toInt();
    if (records.isEmpty())
        return false;
    std::unique_ptr<IPrinterConnection> printer = OpenRecordPrinter(records.first());
    if (!printer)
        return false;
    QString title = lines[1];
    // A title ending in " 16" loses those three characters: "List 16" is printed under the name
    // "List".
    if (title.endsWith(QStringLiteral(" 16")))
        title.chop(3);
    return PrintRecords(*printer, title, records, pageEnds);
}
