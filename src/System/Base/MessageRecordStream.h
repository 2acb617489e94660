#pragma once

#include "System/Base/RecordStream.h"

#include <QStringList>
#include <array>

// One cached message.
struct TStoredMessage
{
    int Number = 0;
    bool Filled = false;
    QString Text;
    QString Detail;
};

// The message file: records keyed by the message number in decimal, each holding the message
// text and its detail (advice) text in Windows-1252. The ten most recently read messages stay
// cached.
class TMessageRecordStream : public TRecordStream
{
public:
    static constexpr int kCacheSize = 10;

    TMessageRecordStream(const QString& fileName, int mode, bool keepOpen);

    // Finds the message and fills its parameters into text and detail (highest parameter index
    // -1: no parameters, the texts stay as stored). False when the number is not in the file or
    // its record cannot be read.
    bool GetMessage(int number, const QStringList& parameters, int highestIndex, QString& detail,
                    QString& text);

    // Number of records read from the file so far (cache misses that found their record).
    int FileReads() const { return m_fileReads; }

protected:
    void ReadRecord(const QByteArray& data) override;

private:
    const TStoredMessage* FindCached(int number) const;

    std::array<TStoredMessage, kCacheSize> m_cache;
    int m_nextSlot = 0;
    int m_fileReads = 0;
    QString m_readText;
    QString m_readDetail;
};

// Replaces "%1" ... "%n" (n = highest index + 1) by the parameters in one pass: text that a
// parameter brings in is never substituted again. A placeholder takes the longest run of digits
// that names a given parameter, so with ten or more parameters "%10" is parameter 10, and with
// fewer it is parameter 1 followed by "0". Placeholders above n stay as they are; a highest index
// of -1 leaves the text untouched.
QString SubstituteMessageParameters(const QString& text, const QStringList& parameters, int highestIndex);
