#pragma once

#include "framework/QueryFieldInterface.h"
#include "wordproc/older/WpLineObj.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TWPStream;

using TWpCounters = std::array<int, 9>;

// What every compile object shares: the two streams, the data, the numbering counters.
struct TWpCompileContext
{
    TWPStream& Input;
    TWPStream& Output;
    TProtoQfIdInterFace& Data;
    TWpCounters& Counters;
    std::array<std::uint8_t, 36> Record;
};

// One piece of a document being compiled. A deferred object only reads; it is replayed later,
// once per repetition of its section.
class TBaseCompObj
{
public:
    TBaseCompObj(TWpCompileContext& context, bool deferred) : m_context(context), m_deferred(deferred) {}
    virtual ~TBaseCompObj() = default;
    virtual void Replay(TSectionScopeList& scopes) = 0;

protected:
    TWpCompileContext& m_context;
    bool m_deferred;
};

class TTextCompObj : public TBaseCompObj
{
public:
    TTextCompObj(TWpCompileContext& context, bool suppress, bool deferred);
    void Replay(TSectionScopeList& scopes) override;

private:
    std::vector<std::unique_ptr<TWpLineObj>> m_lines;
};

class TFieldCompObj : public TBaseCompObj
{
public:
    TFieldCompObj(TWpCompileContext& context, bool suppress, bool deferred);
    void Replay(TSectionScopeList& scopes) override;

private:
    void Emit(const TSectionScopeList* scopes);
    void ParseMarker(const QByteArray& text);

    QByteArray m_name;
    int m_level = 1;
    QByteArray m_format;
    bool m_numbering = false;
    bool m_reset = false;
    quint32 m_attributes = 0;
    std::unique_ptr<TWpLineObj> m_begin;
    std::unique_ptr<TWpLineObj> m_end;
};

class TSectionCompObj : public TBaseCompObj
{
public:
    TSectionCompObj(TWpCompileContext& context, bool suppress, bool deferred);
    void Replay(TSectionScopeList& scopes) override;

private:
    void ReadDeferredChildren();
    void CompileLoop(bool suppress, int count);
    void CompileOnce(bool suppress, int count);
    // True when the marker line taken is this section's end.
    bool TakeEnd();
    void WriteLine(const std::unique_ptr<TWpLineObj>& line);

    QByteArray m_name;
    bool m_loop = false;
    TSectionScope m_scope;
    std::vector<std::unique_ptr<TBaseCompObj>> m_children;
    std::unique_ptr<TWpLineObj> m_begin;
    std::unique_ptr<TWpLineObj> m_end;
};

// The object for the piece at hand: text, a field or a section; none at any other marker.
std::unique_ptr<TBaseCompObj> CreateCompObj(TWpCompileContext& context, bool suppress, bool deferred);

// The text of a number format over the counters; empty when it names a counter outside 1-9.
QByteArray WpExpandNumberFormat(const QByteArray& format, const TWpCounters& counters);

// Compiles an older document whose markers name values of the host's structured data into a
// finished copy without markers.
class TWpCompile
{
public:
    explicit TWpCompile(const std::array<std::uint8_t, 36>& record);
    void Compile(const QString& sourcePath, const QString& targetPath, bool strip, TProtoQfIdInterFace& data);

    TWpCounters Counters{};

private:
    std::array<std::uint8_t, 36> m_record;
};
