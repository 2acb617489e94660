#include "System/Base/storage/ZipDeflating.h"

#include "System/Base/storage/ZipFile.h"
#include "platform/FaultPoints.h"
#include "platform/WorkerThreads.h"

#include <QScopeGuard>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <deque>
#include <new>
#include <future>
#include <thread>

namespace vn::storage {

namespace {

// The bytes of each piece deflated side by side; a piece ends on a byte, the last ends the stream.
constexpr qsizetype kDeflatePiece = qsizetype(1) << 20;
constexpr qsizetype kDeflateWindow = 32768;

// zlib's allocator: short of memory zlib answers with an error code, not std::bad_alloc, and a
// save must tell that from data that will not deflate.
voidpf DeflateAlloc(voidpf, uInt items, uInt size)
{
    if (vn::FaultDue(vn::FaultPoint::DeflateStreamMemory))
        return Z_NULL;
    return std::calloc(items, size);
}

void DeflateFree(voidpf, voidpf address)
{
    std::free(address);
}

// Short of memory deflating ends as short of memory; false for any other failure.
bool DeflateSucceeded(int result, int expected)
{
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    return result == expected;
}

// One piece of a deflated stream, primed with the bytes before it (at most the window's worth).
bool DeflatePiece(QByteArrayView piece, QByteArrayView before, bool last, QByteArray& out)
{
    z_stream stream{};
    stream.zalloc = &DeflateAlloc;
    stream.zfree = &DeflateFree;
    if (!DeflateSucceeded(deflateInit2(&stream, int(kDeflateLevel), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
                          Z_OK))
        return false;
    const auto done = qScopeGuard([&stream] { deflateEnd(&stream); });
    const QByteArrayView dictionary = before.last(std::min(before.size(), kDeflateWindow));
    if (!dictionary.isEmpty()
        && !DeflateSucceeded(
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size())),
            Z_OK))
        return false;
    // A flush to a byte boundary adds an empty block of five bytes. The room deflateBound asks for
    // is far more than most pieces take: what they took is kept, not the room, so that the pieces
    // of a large entry reserve no more than they hold.
    QByteArray room(qsizetype(deflateBound(&stream, uLong(piece.size()))) + 16, Qt::Uninitialized);
    static const char kNothing = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.isEmpty() ? &kNothing : piece.data()));
    stream.avail_in = uInt(piece.size());
    stream.next_out = reinterpret_cast<Bytef*>(room.data());
    stream.avail_out = uInt(room.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (last ? result != Z_STREAM_END : (result != Z_OK || stream.avail_in != 0 || stream.avail_out == 0))
        return false;
    out = room.first(qsizetype(stream.total_out));
    return true;
}

// At most this many pieces deflate at once, on their own threads.
size_t DeflateThreads()
{
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

} // namespace

// The contents deflated, on as many threads as there are pieces and cores; none for a content
// that is missing or could not be deflated (libzip then reads its file itself).
// Each is stamped with its file's time, as libzip stamps a file it reads.
std::vector<std::unique_ptr<TDeflatedData>> DeflateAhead(const std::vector<std::optional<QByteArray>>& contents,
                                                         const std::vector<time_t>& times)
{
    struct Task
    {
        size_t Content;
        qsizetype Start, End; // End < 0: the checksum of the whole
    };
    std::vector<Task> tasks;
    std::vector<std::vector<QByteArray>> pieces(contents.size());
    std::vector<std::unique_ptr<TDeflatedData>> deflated(contents.size());
    for (size_t i = 0; i < contents.size(); ++i) {
        if (!contents[i])
            continue;
        const QByteArray& bytes = *contents[i];
        deflated[i] = std::make_unique<TDeflatedData>();
        deflated[i]->Size = bytes.size();
        deflated[i]->Time = times[i];
        tasks.push_back({i, 0, -1});
        const qsizetype count = std::max<qsizetype>(1, (bytes.size() + kDeflatePiece - 1) / kDeflatePiece);
        pieces[i].resize(size_t(count));
        for (qsizetype k = 0; k < count; ++k)
            tasks.push_back({i, k * kDeflatePiece, std::min(bytes.size(), (k + 1) * kDeflatePiece)});
    }
    std::vector<char> failed(contents.size(), 0);
    std::atomic<size_t> next{0};
    // Short of memory on any thread the save ends as short of memory, once every thread is done.
    std::atomic<bool> shortOfMemory{false};
    const auto work = [&] {
        for (size_t t = next++; t < tasks.size() && !shortOfMemory; t = next++) {
            const Task& task = tasks[t];
            const QByteArray& bytes = *contents[task.Content];
            if (task.End < 0) {
                deflated[task.Content]->Crc = quint32(libdeflate_crc32(0, bytes.constData(), size_t(bytes.size())));
                continue;
            }
            try {
                if (!DeflatePiece(QByteArrayView(bytes).sliced(task.Start, task.End - task.Start),
                                  QByteArrayView(bytes).first(task.Start), task.End == bytes.size(),
                                  pieces[task.Content][size_t(task.Start / kDeflatePiece)]))
                    failed[task.Content] = 1;
            } catch (const std::bad_alloc&) {
                shortOfMemory = true;
            }
        }
    };
    const size_t threads = std::min<size_t>(tasks.size(), DeflateThreads());
    std::vector<std::future<void>> helpers;
    for (size_t t = 1; t < threads; ++t) {
        helpers.push_back(vn::RunOnWorkerThread([&work] {
            vn::FailIfArmed(vn::FaultPoint::DeflateAheadHelper);
            work();
        }));
    }
    work();
    for (std::future<void>& helper : helpers)
        helper.get();
    if (shortOfMemory)
        throw std::bad_alloc();
    for (size_t i = 0; i < contents.size(); ++i) {
        if (!deflated[i])
            continue;
        if (failed[i]) {
            deflated[i].reset();
            continue;
        }
        qsizetype size = 0;
        for (const QByteArray& piece : pieces[i])
            size += piece.size();
        deflated[i]->Packed.reserve(size);
        for (QByteArray& piece : pieces[i]) {
            deflated[i]->Packed += piece;
            piece = QByteArray();
        }
    }
    return deflated;
}

} // namespace vn::storage

// --- deflating as written -----------------------------------------------------------------------

struct TDeflatingWriter::TState
{
    // A piece on its way: its bytes (handed back to be filled again), what precedes it as its
    // dictionary, and what it deflated to.
    struct TJob
    {
        std::vector<char> Bytes;
        QByteArray Before;
        bool Last = false;
        QByteArray Packed;
        bool Deflated = false;
        void Run()
        {
            vn::FailIfArmed(vn::FaultPoint::DeflateAsWritten);
            const QByteArrayView piece(Bytes.data(), qsizetype(Bytes.size()));
            Deflated = vn::storage::DeflatePiece(piece, Before, Last, Packed);
        }
    };

    std::vector<char> Current;
    std::vector<std::vector<char>> Spare;
    QByteArray Before; // the end of the piece before Current
    std::deque<std::pair<std::shared_ptr<TJob>, std::future<void>>> Running;
    std::vector<QByteArray> Pieces;
    QByteArray Packed;
    qint64 Size = 0;
    quint32 Crc = 0;
    bool Failed = false;
    bool Finished = false;
    // What a reader reads: the bytes inflated again, from ReadAt on.
    std::optional<QByteArray> Plain;
    qsizetype ReadAt = 0;

    ~TState()
    {
        // No worker is left deflating bytes that go with this state.
        for (auto& running : Running) {
            if (running.second.valid())
                running.second.wait();
        }
    }

    // The oldest piece deflated, its bytes kept to be filled again.
    void CollectOldest()
    {
        auto [job, done] = std::move(Running.front());
        Running.pop_front();
        try {
            done.get();
        } catch (const std::bad_alloc&) {
            // Short of memory the save ends as short of memory, not as data that would not pack.
            throw;
        } catch (...) {
            job->Deflated = false;
        }
        Failed = Failed || !job->Deflated;
        Pieces.push_back(std::move(job->Packed));
        job->Bytes.clear();
        Spare.push_back(std::move(job->Bytes));
    }

    // Sends Current to a worker; the last piece ends the stream.
    void Send(bool last)
    {
        while (Running.size() >= vn::storage::DeflateThreads())
            CollectOldest();
        auto job = std::make_shared<TJob>();
        job->Bytes = std::move(Current);
        job->Before = std::exchange(Before, QByteArray());
        job->Last = last;
        if (!last) {
            const size_t kept = std::min(job->Bytes.size(), size_t(vn::storage::kDeflateWindow));
            Before = QByteArray(job->Bytes.data() + job->Bytes.size() - kept, qsizetype(kept));
        }
        Current.clear();
        if (!Spare.empty()) {
            Current = std::move(Spare.back());
            Spare.pop_back();
        }
        Current.reserve(size_t(vn::storage::kDeflatePiece));
        std::future<void> done = vn::RunOnWorkerThread([job] { job->Run(); });
        Running.emplace_back(std::move(job), std::move(done));
    }
};

TDeflatingWriter::TDeflatingWriter() : m_state(std::make_unique<TState>())
{
    m_state->Current.reserve(size_t(vn::storage::kDeflatePiece));
    open(QIODevice::ReadWrite);
}

TDeflatingWriter::~TDeflatingWriter() = default;

qint64 TDeflatingWriter::writeData(const char* data, qint64 size)
{
    TState& s = *m_state;
    if (s.Finished) {
        setErrorString(QStringLiteral("the deflated stream is finished"));
        return -1;
    }
    s.Crc = quint32(libdeflate_crc32(s.Crc, data, size_t(size)));
    s.Size += size;
    for (qint64 left = size; left > 0;) {
        // A full piece is sent only when more bytes follow: the last piece ends the stream.
        if (qsizetype(s.Current.size()) == vn::storage::kDeflatePiece)
            s.Send(false);
        const qint64 count = std::min<qint64>(left, vn::storage::kDeflatePiece - qsizetype(s.Current.size()));
        s.Current.insert(s.Current.end(), data, data + count);
        data += count;
        left -= count;
    }
    return size;
}

qint64 TDeflatingWriter::readData(char* data, qint64 size)
{
    TState& s = *m_state;
    if (!s.Plain) {
        try {
            if (!Finish())
                throw EZipFileException(QStringLiteral("The written bytes could not be deflated."));
            s.Plain = Unpacked();
        } catch (const Exception& error) {
            setErrorString(error.Message());
            return -1;
        }
    }
    const qint64 count = std::min<qint64>(size, s.Plain->size() - s.ReadAt);
    std::memcpy(data, s.Plain->constData() + s.ReadAt, size_t(count));
    s.ReadAt += qsizetype(count);
    return count;
}

bool TDeflatingWriter::Finish()
{
    TState& s = *m_state;
    if (!s.Finished) {
        s.Finished = true;
        s.Send(true);
        while (!s.Running.empty())
            s.CollectOldest();
        qsizetype size = 0;
        for (const QByteArray& piece : s.Pieces)
            size += piece.size();
        s.Packed.reserve(size);
        for (const QByteArray& piece : s.Pieces)
            s.Packed += piece;
        s.Pieces.clear();
        s.Spare.clear();
        std::vector<char>().swap(s.Current);
    }
    return !s.Failed;
}

const QByteArray& TDeflatingWriter::Packed() const
{
    return m_state->Packed;
}

qint64 TDeflatingWriter::PlainSize() const
{
    return m_state->Size;
}

quint32 TDeflatingWriter::PlainCrc() const
{
    return m_state->Crc;
}

QByteArray TDeflatingWriter::Unpacked() const
{
    QByteArray plain(qsizetype(m_state->Size), Qt::Uninitialized);
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!inflater)
        throw std::bad_alloc();
    size_t unpacked = 0;
    if (libdeflate_deflate_decompress(inflater.get(), m_state->Packed.constData(), size_t(m_state->Packed.size()),
                                      plain.data(), size_t(plain.size()), &unpacked)
            != LIBDEFLATE_SUCCESS
        || unpacked != size_t(plain.size()))
        throw EZipFileException(QStringLiteral("The deflated stream does not inflate to what was written."));
    return plain;
}

// --- an entry as stored, on its way to an archive ------------------------------------------------

TStoredEntryStream::TStoredEntryStream(std::shared_ptr<const TZipStoredEntry> entry) : m_entry(std::move(entry))
{
    open(QIODevice::ReadOnly);
}

qint64 TStoredEntryStream::readData(char*, qint64)
{
    setErrorString(QStringLiteral("an entry kept as it was stored is written only into an archive"));
    return -1;
}

qint64 TStoredEntryStream::writeData(const char*, qint64)
{
    return -1;
}
