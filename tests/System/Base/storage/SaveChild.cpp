// vn_savechild <document>: saves the document over and over, as the program does, until it is
// killed; says "saving" once the first save is done. The kill test of the storage tests runs it.
#include "System/Base/TempFiles.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdio>

namespace {

// One entry with two streams, large enough that a save takes a while.
struct Payload : IStorageWriteEntry
{
    int next = 0;
    QString GetEntryType() const override { return QStringLiteral("TstNode"); }
    QString GetDescription() const override { return QStringLiteral("payload"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override
    {
        next = 0;
        return NextStream(settings);
    }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override
    {
        if (next++ >= 2)
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(next == 1 ? QByteArray(200000, 'b') : QByteArray("second"));
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const vn::TempSession session;
    const QString file = QString::fromLocal8Bit(argv[1]);
    Payload payload;
    for (bool first = true;; first = false) {
        TStorageMetaData meta;
        TZipWriteManager writer(file, &meta);
        writer.WriteEntry(payload, TXMLEntryType());
        writer.Commit();
        if (first) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    }
}
