// The message file (the record file of numbered messages). Every message that reads is written
// with the compiler's record writer; the program's reader must read the same messages back.
#include "FuzzSupport.h"

#include "MessageSource.h"
#include "System/Base/MessageRecordStream.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "message_file";

// The messages of a record file under keys that are message numbers as the program asks for them.
TMessageSource ReadMessages(const QString& file)
{
    TMessageSource messages;
    TMessageRecordStream reader(file, TRecordStream::kModeRead, true);
    for (int i = 0; i < reader.RecordCount(); ++i) {
        bool ok = false;
        const int number = reader.Key(i).toInt(&ok);
        if (!ok || number < 0 || QString::number(number) != reader.Key(i) || messages.count(number))
            continue;
        QString text;
        QString detail;
        if (reader.GetMessage(number, {}, -1, detail, text))
            messages[number] = TMessageSourceEntry{text, detail};
    }
    return messages;
}

QString Dump(const TMessageSource& messages)
{
    QString text;
    for (const auto& [number, entry] : messages)
        text += QStringLiteral("%1: %2|%3\n").arg(number).arg(entry.Text, entry.Detail);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    // Damaged records are shown through the record-error display; here they are only not read.
    TRecordStream::SetErrorDisplay([](const QString&) {});
    const QString input = vn::fuzz::WriteWorkFile(QStringLiteral("input.msg"),
                                                  QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TMessageSource first;
    try {
        first = ReadMessages(input);
    } catch (const ERecordStreamException&) {
        return 0;
    }
    QByteArray written;
    try {
        written = WriteMessageRecords(first);
    } catch (const EMessageSourceError& e) {
        Finding(kTarget, QStringLiteral("messages that were read cannot be written: ") + QString::fromUtf8(e.what()));
    }
    const QString output = vn::fuzz::WriteWorkFile(QStringLiteral("written.msg"), written);
    TMessageSource second;
    try {
        second = ReadMessages(output);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written file does not read: ") + e.Message());
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written file reads otherwise"), Dump(first), Dump(second));
    return 0;
}
