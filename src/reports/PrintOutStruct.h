#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>

// The spool route for old laser printers: every line and text of a job becomes a record of 544
// bytes in a temporary file ("PCL....tmp"), a list file beside it (".dat") names the file, the
// job title and the running record count at each page end, and at the end of the job the spool
// renderer prints the records on the printer of the first (device) record.
//
// Record layout (32-bit little-endian integers, short strings of a length byte and 255 bytes):
//   0 x1 / x        4 x2         8 y1 / top   12 y2        16 kind (1 line, 2 text)
//   20 line: 1 rule rectangle, 2 line; text: style code (1 regular, 2 bold, 3 italic,
//      4 bold italic, 0 underlined)
//   24 line: 2 thin rule, 5 thick rule, 1 line; text: point size
//   28 text: alignment (0 left, 2 right)
//   32 face (short string)    288 text, or "device;driver;port;" in the device record
class TPrintOutStruct
{
public:
    static constexpr int kRecordSize = 544;
    static constexpr int kKindLine = 1;
    static constexpr int kKindText = 2;
    static constexpr int kAlignRight = 2;

    // The print program's folder is the folder part of spoolNameArgument. Creates the spool file
    // in the temporary folder; raises EInOutError when it cannot.
    TPrintOutStruct(const QString& spoolNameArgument, const QString& title);
    ~TPrintOutStruct();
    TPrintOutStruct(const TPrintOutStruct&) = delete;
    TPrintOutStruct& operator=(const TPrintOutStruct&) = delete;

    void WriteDeviceRecord(const QString& device, const QString& driver, const QString& port);
    void WriteLineRecord(int x1, int y1, int x2, int y2, int lineType);
    // sizeAndStyle: point size x 10 + the logical font's style bits.
    void WriteTextRecord(int x, int y, int alignment, const QString& face, int sizeAndStyle, const QString& text);
    void EndPageMark();
    // Closes the files and prints them; false (after the message) when they could not be printed.
    bool Finish();

    QString SpoolFileName() const { return m_spoolFile; }
    QString ListFileName() const;
    QString ProgramFolder() const { return m_programFolder; }
    int RecordCount() const { return m_recordCount; }

    // The style code of a record for the logical style bits.
    static int StyleCode(int styleBits);

private:
    void PutInt(int offset, int value);
    void PutShortString(int offset, const QString& text);
    void WriteRecord();

    QFile m_file;
    QByteArray m_record;
    int m_recordCount = 0;
    QString m_spoolFile;
    QString m_tempFolder;
    QString m_programFolder;
    QString m_title;
    QString m_deviceText;
    QStringList m_list;
    int m_drawnRecords = 0;
};

// Prints a spool job from its list file, a page per page line, on the printer of its device
// record. False when the files cannot be read or the printer cannot be opened.
bool RenderSpoolJob(const QString& listFile);
