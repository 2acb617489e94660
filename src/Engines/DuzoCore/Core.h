#pragma once

#include "Engines/DuzoCore/CoreMessage.h"
#include "Engines/DuzoCore/CoreSchema.h"

#include <QHash>
#include <map>
#include <vector>

namespace vn {
class XmlNode;
}

namespace vn::duzo {

struct LoadState;

// Values of one endless row, by node number. Rows are numbered from 0 in engine paths.
struct RowData
{
    QHash<int, CoreValue> Values;
};

// One form instance. A value that was never written is the schema default and is not stored.
struct InstanceData
{
    QHash<int, CoreValue> Values;              // attributes outside endless rows, by node number
    QHash<int, std::vector<RowData>> Rows;     // endless block node number -> its rows
};

// One loaded engine document: form number -> instance number -> instance.
struct RootData
{
    std::map<int, std::map<int, InstanceData>> Forms;
};

// The forms-engine core. It is reached only through messages: Execute for the numbered commands,
// TextToPath and PathToText for the two path conversions. Calls are synchronous; notifications go
// to the host before the command returns, after the command's changes are complete, so the host
// may send further commands from inside them.
class Core
{
public:
    Core();
    explicit Core(Schema schema);
    ~Core();

    const Schema& GetSchema() const { return m_schema; }
    // Replaces the schema; every root is dropped, since its numbers belong to the old schema.
    void SetSchema(Schema schema);
    void LoadSchemaText(const QString& text) { SetSchema(Schema::Parse(text)); }
    void LoadSchemaFile(const QString& fileName) { SetSchema(Schema::Load(fileName)); }

    void SetHost(IEngineHost* host) { m_host = host; }

    // Runs message.Command and writes the reply into the message (Command -1 on failure).
    // Returns a result code (rcSuccess, rcFailure, rcUnknownCommand, rcNoReply); never throws.
    int Execute(CoreMessage& message) noexcept;

    // Command 501: the numbers of a text path; false when the text names nothing in a live root.
    bool TextToPath(const QString& text, CorePath& path, int* kind = nullptr, int* fieldType = nullptr) noexcept;
    // Command 500: the text path of the numbers; false when they name nothing in the schema.
    bool PathToText(const CorePath& path, QString& text) noexcept;

    bool DebugLog() const { return m_debugLog; }
    bool HasRoot(int root) const { return m_roots.count(root) != 0; }
    // A stable fingerprint of the forms this core knows (see Schema::Fingerprint).
    quint32 SchemaFingerprint() const { return m_schema.Fingerprint(); }

    // The most rows an endless block may have: rows are exchanged as 16-bit numbers.
    static constexpr int kMaxRows = 65535;

private:
    struct Location
    {
        int Kind = akNone;
        RootData* Root = nullptr;
        const SchemaForm* Form = nullptr;
        InstanceData* Instance = nullptr;
        int Node = -1; // index in Form->Nodes
        CorePath Path;
    };
    struct Changes
    {
        QList<CoreMessage> Fields;
        QList<CorePath> Instances;
    };

    std::optional<Location> Locate(const CorePath& path);
    std::optional<Location> ParseText(const QString& text);
    bool IsPerRow(const SchemaForm& form, int index) const;
    const std::vector<RowData>* RowsOf(const Location& loc) const;
    bool RowExists(const Location& loc) const;

    int Dispatch(CoreMessage& message, Changes& changes);
    int DispatchReply(CoreMessage& message);
    std::optional<bool> DispatchChange(CoreMessage& message, Changes& changes);
    void Deliver(Changes& changes) noexcept;

    bool CreateRoot(const CoreMessage& message);
    bool DeleteRoot(const CoreMessage& message);
    bool CreateInstance(const CoreMessage& message);
    bool DeleteInstance(const CoreMessage& message);
    bool ChangeInstanceNo(const CoreMessage& message);
    bool ReadValue(CoreMessage& message);
    bool WriteValue(CoreMessage& message, Changes& changes);
    bool SetLocked(CoreMessage& message, Changes& changes);
    bool ListChildren(CoreMessage& message);
    bool ReadMeta(CoreMessage& message);
    void DebugSwitch(const CoreMessage& message);

    // Endless rows (CoreRows.cpp).
    bool ChangeRows(CoreMessage& message, Changes& changes);
    bool WriteRowCount(const Location& loc, const CoreValue& value, Changes& changes);
    void SetRowState(const Location& loc, int block, int currentRow, Changes& changes);
    void UpdateInteger(Location loc, int node, qint64 value, Changes& changes);

    // Undo levels (CoreUndo.cpp).
    bool BeginUndo(const CoreMessage& message);
    bool EndUndo(const CoreMessage& message);
    bool ReadUndoLevel(CoreMessage& message);
    bool UndoTo(const CoreMessage& message, Changes& changes);
    void AnnounceDifferences(int root, const RootData& before, Changes& changes);

    // Saved roots (CoreFile.cpp).
    bool SaveRoot(CoreMessage& message);
    bool LoadRoot(CoreMessage& message);
    bool LoadElement(const vn::XmlNode& element, int root, LoadState& state);
    // False when the value asks for more rows than the file may make (the load then fails).
    bool ApplyLoadedValue(const vn::XmlNode& value, int root, LoadState& state);

    // Named events (CoreEvents.cpp).
    bool InjectEvent(CoreMessage& message, Changes& changes);
    bool RunStatement(const CoreMessage& event, const EventStatement& statement, Changes& changes);

    CoreValue ValueAt(const Location& loc) const;
    CoreValue* SlotAt(const Location& loc);
    void StoreValue(const Location& loc, const CoreValue& value, Changes& changes);
    void Announce(const CorePath& path, int fieldType, const CoreValue& value, Changes& changes);
    CoreParam AddressParam(const Location& parent, int kind, int nodeIndex, int inst) const;

    Schema m_schema;
    std::map<int, RootData> m_roots;
    // Per root: the root's data as it was when each undo level began; the level is the count.
    std::map<int, std::vector<RootData>> m_undo;
    IEngineHost* m_host = nullptr;
    bool m_debugLog = false;
};

} // namespace vn::duzo
