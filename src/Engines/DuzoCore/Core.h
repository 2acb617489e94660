#pragma once

#include "Engines/DuzoCore/CoreKeyIndex.h"
#include "Engines/DuzoCore/CoreMessage.h"
#include "Engines/DuzoCore/CorePathIndex.h"
#include "Engines/DuzoCore/CoreSchema.h"

#include <QSet>
#include "Engines/DuzoCore/CoreValueMap.h"
#include "Engines/DuzoCore/FormulaProgram.h"
#include "Engines/DuzoCore/FormulaValue.h"

#include <QHash>
#include <QMultiHash>
#include <QStringList>
#include <limits>
#include <map>
#include <tuple>
#include <set>
#include <vector>

namespace vn {
class XmlNode;
}

namespace vn::duzo {

struct Statement;
struct Formula;
struct ProgramValue;
class FormulaEvaluator;

// Values of one endless row, by node number. Rows are numbered from 0 in engine paths.
struct RowData
{
    CoreValueMap Values;
};

// One form instance. A value that was never written is the schema default and is not stored.
struct InstanceData
{
    CoreValueMap Values;                       // attributes outside endless rows, by node number
    QHash<int, std::vector<RowData>> Rows;     // endless block node number -> its rows
    // Changes with every change of a value or row, to a number no other state of any instance had
    // (Core::TouchInstance): equal versions mean equal data, also in a copy kept for undo.
    quint64 Version = 0;
};

// One loaded engine document: form number -> instance number -> instance.
struct RootData
{
    std::map<int, std::map<int, InstanceData>> Forms;
    // Made when a keyed aggregate first asks, so a root that is only read never makes them.
    mutable KeyIndexes Keys;
};

// What a read of a saved root (commands 314 and 329) carries from element to element.
struct LoadState
{
    // The program converts what is read (the root is being converted and accepted the version).
    bool Converting = false;
    QString FormId;
    QString Version;
    QString Address;
    // The rows the file's RowCount values may still make: however many instances a file names,
    // it makes no more rows than a block may have or the file has bytes, so a small file cannot
    // ask for billions of rows.
    qint64 RowBudget = 0;
    // Values of an instance read into another number: the instance number of their addresses.
    int RenumberTo = -1;
    // Values of the file that this schema has no place for (a form, field or row removed since the
    // file was saved) or whose text does not fit their field's type without loss: how many, and the
    // first kMaxDroppedListed of them as "<address> (<reason>)".
    qint64 DroppedCount = 0;
    QStringList Dropped;
    // The file was saved with this very schema (its fingerprint is this core's): a value it has
    // no place for is then damage in the file, not a change of the forms.
    bool SameSchema = false;
    // Values that are damage in the file whatever its forms (a field written twice), or of a file of
    // this schema that it has no place for: how many, and the first kMaxDroppedListed as
    // "<address> (<reason>)". The addresses stored so far, to see a field written twice.
    qint64 DamagedCount = 0;
    QStringList Damaged;
    QSet<QString> Stored;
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
    // The latest lines of the core's trace: formulas that could not be evaluated, and why.
    const QStringList& TraceLines() const { return m_trace; }
    bool HasRoot(int root) const { return m_roots.count(root) != 0; }
    // How many formula values were evaluated since the core was made, to see what a change costs.
    quint64 EvaluatedFormulas() const { return m_evaluated; }
    // A stable fingerprint of the forms this core knows (see Schema::Fingerprint).
    quint32 SchemaFingerprint() const { return m_schema.Fingerprint(); }

    // The most rows an endless block may have: rows are exchanged as 16-bit numbers.
    static constexpr int kMaxRows = 65535;
    // Commands sent from inside external functions may nest; past this depth formulas give
    // Undefined instead of calling further.
    static constexpr int kMaxNesting = 16;
    static constexpr int kTraceLines = 500;
    // The deepest nesting of a root file that is read: the writer nests seven levels (dcxml, root,
    // form, instance, page, a, v and the value's text); a file nested deeper is no root file.
    static constexpr int kMaxRootFileDepth = 16;
    // How many left-out values a load lists by address (all of them are counted).
    static constexpr int kMaxDroppedListed = 200;

    // A stored value's address in a saved root ("BA 1 sid1 F10 value", "BA 1 sid2 Rows 0 F20 value")
    // as a storage path; none when it is no value address. And a storage path as a path text.
    static std::optional<CoreStoragePath> StoredAddressPath(int root, const QString& address);
    static QString StoragePathText(const CoreStoragePath& path);

private:
    friend class FormulaEvaluator;

    struct Location
    {
        int Kind = akNone;
        RootData* Root = nullptr;
        const SchemaForm* Form = nullptr;
        InstanceData* Instance = nullptr;
        int Node = -1; // index in Form->Nodes
        CorePath Path;
    };
    // Formula values waiting to be computed, for one formula: the instances (all of them, or those
    // listed) and in each the rows (-1: every row, or the one value outside rows). Cells are kept
    // as marked, repeats and all, and sorted once when the formula's turn comes.
    struct PendingCells
    {
        bool AllInstances = false;
        std::vector<std::pair<int, int>> Cells; // (instance, row)
    };
    struct PendingSite
    {
        int Site = -1;
        int Root = -1;
        PendingCells Cells;
    };
    // What recalculation needs of each formula, by its place in the calculation order, made once
    // per schema: where its value stands, and where its slots begin in m_slots (its own value's,
    // then one per reference of its program).
    struct SitePlan
    {
        bool PerRow = false;
        int Block = -1; // a per-row formula's endless block, by number
        int Slots = 0;
        // The program reads only the evaluating instance (its values or its row) and folds no
        // aggregate, so it runs straight on the located data, without an evaluator.
        bool Direct = false;
        // A direct program's steps in m_steps: all of them laid out in calculation order, so
        // that a pass reads them one after the other.
        int Steps = 0;
        int StepCount = 0;
        bool WholeField = false; // a field of whole numbers
        // The formula's own value, found without the schema: its form (index and number), node
        // (index and number) and field type.
        int FormIndex = -1;
        int FormNumber = -1;
        int NodeIndex = -1;
        int NodeNumber = -1;
        int FieldType = ftInt;
        // A whole-number formula of one step over its own instance's values outside rows, as
        // "F1 + 1" or "F1 * F2": QuickOp (opAdd, opSubtract or opMultiply) of the value numbered
        // QuickLeft and either the value numbered QuickRight or, where that is -1, QuickLiteral.
        // LeftRef and RightRef are the loads' references (their slots).
        bool Quick = false;
        quint8 QuickOp = 0;
        int QuickLeft = -1;
        int QuickRight = -1;
        int LeftRef = 0;
        int RightRef = 0;
        qint64 QuickLiteral = 0;
        // Where every reader of the value reads it in the same instance: ReaderCount of them (0
        // for none), listed in m_readers from ReadersAt on. -1 where some reader reads it
        // otherwise, and MarkReaders marks them.
        int ReadersAt = 0;
        int ReaderCount = -1;
    };
    // Formulas waiting in one root, by their place in the calculation order. A reader marked while
    // a formula is computed always comes later in that order, so one upward sweep from the lowest
    // marked formula computes each of them once. Left empty by the pass, so that the next command
    // takes it over with its room.
    struct PendingQueue
    {
        int Root = -1;
        int From = std::numeric_limits<int>::max(); // no formula below this one is marked
        std::vector<quint64> Marked;     // a bit per formula
        // Formula -> 0 when not marked, 1 + its entry in Entries, or, below 0, its one waiting value
        // (PackCell): mostly a formula waits for the one value that reads a changed one, which
        // then needs no entry.
        std::vector<int> At;
        std::vector<PendingCells> Entries;
        std::vector<int> Free;           // entries computed and free again, their lists kept for their room
    };
    // One waiting value (instance, row) as a negative number of the queue's table; 0 when the
    // instance or the row does not fit.
    static int PackCell(int instance, int row)
    {
        if (quint32(instance) > 0x7fff || quint32(row + 1) > 0xffff)
            return 0;
        return -1 - ((instance << 16) | (row + 1));
    }
    static std::pair<int, int> UnpackCell(int packed)
    {
        const int bits = -1 - packed;
        return {bits >> 16, (bits & 0xffff) - 1};
    }
    // A changed value as announced after the command: its address, field type and last value.
    // Kept this small, and made a notification only when it is delivered, since a command that
    // recomputes a large form announces every value it changed.
    struct ChangedField
    {
        CorePath Path;
        int FieldType = ftInt;
        CompactValue Value;
    };
    struct Changes
    {
        std::vector<ChangedField> Fields;
        CorePathIndex Announced; // path -> index in Fields, for the first Indexed of them
        // Values computed in one pass of recalculation are computed once each, so the pass only
        // looks up what was announced before it and adds its own values unindexed; the next
        // announcement of another kind indexes them first.
        size_t Indexed = 0;
        // A bit per attribute number (modulo 64) of what the index holds: a value computed in a
        // pass whose bit is clear was not announced before it and needs no look-up.
        quint64 IndexedAttrs = 0;
        QList<CorePath> Instances;
        QList<CorePath> CreatedInstances; // announced before any value of theirs
        // The formulas waiting in the command's root (the first root marked; a command concerns
        // one root): a bit and a table entry per formula, so that marking one costs an index and
        // the pass sweeps the bits upwards once.
        PendingQueue Queue;
        // Waiting in any other root: by (site, root), highest first, the next to compute at the back.
        std::vector<PendingSite> Pending;
        std::vector<std::vector<std::pair<int, int>>> SpareCells; // emptied lists, kept for their room
        bool TrackDependents = true;
        // The instance of the value recomputed last, while no other command ran: consecutive
        // formulas mostly compute values of one instance. Forgotten where a pass begins, since the
        // command itself may have removed or replaced instances before.
        struct
        {
            int Root = -1;
            int Form = -1;
            int Instance = -1;
            quint64 Generation = 0;
            RootData* Owner = nullptr; // the root
            InstanceData* Data = nullptr;
            bool Noted = false; // the instance is among the changed Instances
        } LastCell;
    };
    // The room of a finished command's announced values, for the next command.
    struct ChangeRoom
    {
        std::vector<ChangedField> Fields;
        CorePathIndex Announced;
    };

    std::optional<Location> Locate(const CorePath& path);
    // The location names a field's value (and its row, inside an endless block).
    static bool IsValueLocation(const std::optional<Location>& loc);
    std::optional<Location> ParseText(const QString& text);
    const std::vector<RowData>* RowsOf(const Location& loc) const;
    bool RowExists(const Location& loc) const;

    int Dispatch(CoreMessage& message, Changes& changes);
    int DispatchReply(CoreMessage& message);
    std::optional<bool> DispatchChange(CoreMessage& message, Changes& changes);
    void Deliver(Changes& changes) noexcept;
    void TakeRoom(Changes& changes);
    void KeepRoom(Changes& changes);

    bool CreateRoot(const CoreMessage& message);
    bool DeleteRoot(const CoreMessage& message);
    bool CreateInstance(const CoreMessage& message, Changes& changes);
    bool DeleteInstance(const CoreMessage& message, Changes& changes);
    bool ChangeInstanceNo(const CoreMessage& message, Changes& changes);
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
    // While the root is converted: the program decides whether and where a loaded value or
    // instance goes (conversion call-backs 317 and 302).
    bool ConvertLoadedValue(const CoreParam& value, int root, LoadState& state);
    bool ConvertLoadedInstance(int root, const QString& formId, int instance);
    bool MakeConvertedRow(const QString& targetText, LoadState& state);
    // Writes a value read from a file at `loc`, or counts it as left out when the schema has no
    // such value or its text does not fit the field's type without loss.
    bool StoreLoadedValue(const std::optional<Location>& loc, const CoreValue& value, const QString& address,
                          LoadState& state);

    // Reading from another saved root (CorePartial.cpp): commands 329, 330 and 331.
    bool ReadFormFromFile(CoreMessage& message, Changes& changes);
    bool ReadValueFromFile(CoreMessage& message);
    bool ListFileForms(CoreMessage& message);

    // Named events (CoreEvents.cpp).
    bool InjectEvent(CoreMessage& message, Changes& changes);
    bool RunStatements(const std::vector<Statement>& statements, FormulaEvaluator& evaluator,
                       const CoreMessage& event, Changes& changes);
    bool RunStatement(const Statement& statement, FormulaEvaluator& evaluator, const CoreMessage& event,
                      Changes& changes);
    bool WriteAt(const CorePath& path, const CoreValue& value, Changes& changes);

    // Recalculation (CoreRecalc.cpp).
    void MarkCells(Changes& changes, int root, int site, int instance, int row);
    // MarkCells for what the queue's table does not keep: a list of values, another root.
    void MarkListed(Changes& changes, int root, int site, int instance, int row);
    PendingCells& PendingFor(Changes& changes, int root, int site);
    static PendingCells& OtherRootPendingFor(Changes& changes, int root, int site);
    // The lowest formula marked in the queue from its From on; -1 when none is.
    static int NextMarked(PendingQueue& queue);
    // oldKeyMarked: the readers of a key's value before the change are marked (MarkOldKeyReaders);
    // otherwise a changed key concerns every reader of keyed aggregates over it.
    void MarkDependents(Changes& changes, const Location& loc, bool rowsMoved = false, bool oldKeyMarked = false);
    void MarkReaders(Changes& changes, const SchemaForm& form, int node, const CorePath& path, RootData* root,
                     const InstanceData* data, bool rowsMoved = false, bool oldKeyMarked = false);
    void MarkOldKeyReaders(Changes& changes, const Location& loc);
    void MarkKeyedReaders(Changes& changes, const SchemaForm& form, int rootNumber, const RootData& root,
                          const InstanceData& data, const Dependent& dependent);
    void MarkReadersOfKey(Changes& changes, int rootNumber, const RootData& root, const Dependent& dependent,
                          const CalcValue& key);
    void MarkNumberedReaders(Changes& changes, int rootNumber, const RootData& root, const Dependent& dependent,
                             int instance);
    void MarkRowsChanged(Changes& changes, const Location& loc, int block, int newFrom, int newTo, bool shifted);
    // `gone`: the data of an instance that was just deleted, whose key its readers had.
    void MarkInstanceChanged(Changes& changes, int root, int form, int instance, bool computeIt,
                             const InstanceData* gone = nullptr);
    void MarkOwnFormula(Changes& changes, const Location& loc);
    void Recalculate(Changes& changes);
    void RecomputeRoot(int root, Changes& changes);
    bool RecomputeRootCommand(const CoreMessage& message, Changes& changes);
    void RecomputeSite(int root, int site, PendingCells& cells, Changes& changes);
    void RecomputeRows(int root, int site, int instance, Changes& changes);
    void RecomputeCell(int root, int site, int instance, int row, Changes& changes);
    // RecomputeCell of a Quick formula where its value and operands are plain whole
    // numbers; false, having changed nothing, where the general way must take it.
    bool RecomputeQuick(int root, int site, int instance, Changes& changes);
    // MarkReaders of a plan's value whose readers all read it in the same instance.
    void MarkSameInstance(Changes& changes, const SitePlan& plan, int root, int instance);
    // The instance data of a formula's value (null when the instance is gone), and its location.
    InstanceData* CellInstance(int root, int form, int instance, Changes& changes);
    InstanceData* FindCellInstance(int root, int form, int instance, Changes& changes);
    Location CellLocation(const FormulaSite& site, const CorePath& path, RootData* root, InstanceData* data) const;
    // The formula's program (false when it has none or gives up), and its expression tree.
    bool RunCompiled(const FormulaSite& site, const CorePath& path, const InstanceData* data, int* refSlots,
                     ProgramValue& result);
    CalcValue EvaluateTree(const FormulaSite& site, const CorePath& path, const InstanceData* data);

    // What the formula evaluator reads (FormulaReading.cpp and CoreRecalc.cpp).
    quint64 DataGeneration() const { return m_generation; }
    const InstanceData* FindInstanceData(int root, int form, int instance) const;
    std::vector<int> InstanceNumbers(int root, int form) const;
    // The instances of `form` (an index) whose key `node` may equal `key`, ascending; false where
    // every instance may (see KeyIndex::Candidates).
    bool KeyedInstanceNumbers(int root, int form, int node, const CalcValue& key, std::vector<int>& numbers) const;
    void TraceEvaluation(const CorePath& path, const QString& why);
    bool NotifyHost(CoreMessage& message);

    // `at`: where the value stands in its map (-1: not stored), to put it back there without a search.
    CoreValue ValueAt(const Location& loc, qsizetype* at = nullptr) const;
    // Returns where the value now stands in its map.
    qsizetype PutValue(const Location& loc, const CoreValue& value, qsizetype at = -1);
    void StoreValue(const Location& loc, const CoreValue& value, Changes& changes, qsizetype at = -1);
    // A formula's value computed in a pass of recalculation (see Changes::Indexed).
    qsizetype StoreComputed(const Location& loc, const CoreValue& value, Changes& changes, qsizetype at);
    void Announce(const CorePath& path, int fieldType, const CoreValue& value, Changes& changes);
    void AnnounceComputed(const CorePath& path, int fieldType, const CompactValue& value, Changes& changes);
    static quint64 AttrBit(int attr) { return quint64(1) << (quint32(attr) % 64); }
    static void IndexAnnounced(Changes& changes);
    static void NoteChangedInstance(const CorePath& path, Changes& changes);
    // The stored value of a location and where it stands in its map; null (and -1) when the
    // value was never written and is the schema default.
    const CompactValue* KeptAt(const Location& loc, qsizetype* at) const;
    CoreParam AddressParam(const Location& parent, int kind, int nodeIndex, int inst) const;

    Schema m_schema;
    std::map<int, RootData> m_roots;
    // Per root: the root's data as it was when each undo level began; the level is the count.
    std::map<int, std::vector<RootData>> m_undo;
    IEngineHost* m_host = nullptr;
    // Update brackets (CoreBracket.cpp): 323 opens one for a root, 324 closes it, and they nest.
    // While a root's bracket is open, a formula that a change concerns in every instance of its
    // form (a sum or search over all companies, or a form that reads a group-level one) is not
    // computed at each write: it waits, and the outermost close computes each waiting formula
    // once. A read of a formula value that may depend on a waiting one, or an event whose handler
    // may read one, computes them first, so that nothing stale is read or acted on.
    struct DeferredWork
    {
        std::vector<quint64> Sites; // a bit per waiting formula
        std::vector<quint64> Stale; // a bit per formula whose value the waiting ones may change
    };
    // Roots between their conversion's begin (323) and end (324), with how many brackets are open.
    std::map<int, int> m_converting;
    std::map<int, DeferredWork> m_deferred;
    bool m_computingDeferred = false;
    // Per formula, m_siteWords words: a bit for itself and for every formula that reads its value,
    // directly or through others.
    std::vector<quint64> m_downSites;
    size_t m_siteWords = 0;
    void PlanBrackets();
    void BeginBracket(int root);
    void EndBracket(int root, Changes& changes);
    // Keeps the formula waiting for the root's bracket to close; false when no bracket is open.
    bool Defer(int root, int site);
    void MarkDeferred(int root, Changes& changes);
    void ComputeDeferred(int root, Changes& changes);
    // Before a value is read: the waiting formulas are computed where it may depend on them.
    void ComputeDeferredFor(const CoreMessage& message, Changes& changes);
    // Before a statement of an event's handler: where what the handler reads may depend on them.
    void ComputeDeferredForHandler(int root, const Formula& code, Changes& changes);
    bool MayBeStale(int root, int formIndex, int node) const;
    void ForgetRoot(int root);
    // Per root, the command that last loaded it (314) and so computed every formula of it: the
    // program follows a load with 328 at once, which need not compute the root whole again when
    // no command came between.
    std::map<int, quint64> m_computedWholeAt;
    bool m_debugLog = false;
    int m_nesting = 0;         // commands under way, the outermost included
    quint64 m_evaluated = 0;
    quint64 m_generation = 0;  // counts commands, so that readers notice data that may have moved
    QStringList m_trace;
    std::vector<ChangeRoom> m_spareRoom;
    bool m_largeBefore = false; // the last command announced more values than a room usually keeps
    size_t m_announcedBefore = 0; // how many values the last command announced
    std::vector<SitePlan> m_plans;
    std::vector<int> m_slots;
    std::vector<ProgramStep> m_steps;
    std::vector<int> m_readers; // see SitePlan::ReadersAt
    void PlanSites();
    static void PlanQuick(const ProgramStep* steps, size_t count, SitePlan& plan);
    std::vector<PendingQueue> m_spareQueues;

    // Key indexes (CoreKeyIndex.cpp). m_keyNodes: per form index, the nodes that are keys.
    std::vector<std::vector<bool>> m_keyNodes;
    std::vector<int> m_keyNumbers; // room for the instances a key concerns
    void PlanKeys();
    bool IsKeyNode(int form, int node) const;
    // The index of a key node (form and node as indexes), made on first use; null for no key.
    const KeyIndex* KeysOf(const RootData& root, int form, int node) const;
    // Files the instance anew in the root's indexes of its form (of one key node, or all with -1),
    // or takes it out where it is gone.
    void RefreshKeys(RootData& root, int form, int instance, int node = -1) const;
    static std::vector<CalcValue> KeysIn(const SchemaForm& form, int node, const InstanceData& data);
    // Drops the indexes of a form whose instances were replaced wholesale; they are made again.
    static void ForgetKeys(RootData& root, int formNumber);

    // What each instance gave an aggregate that reads nothing but the instances it visits (a
    // group's sum over every company), by formula, aggregate and root (CoreVisits.cpp): a visit
    // of an instance whose version is the same gives what it gave, without evaluating again.
    struct VisitedPart
    {
        int Instance = -1;
        quint64 Version = 0;
        bool Holds = false;            // the condition held
        std::vector<CalcValue> Values; // the values taken, in order
    };
    std::map<std::tuple<const Formula*, int, int>, std::vector<VisitedPart>> m_visited;
    std::map<const Formula*, std::vector<bool>> m_alone; // per formula: its aggregates that qualify
    quint64 m_versions = 0;
    quint64 m_traced = 0; // trace lines written so far
    void PlanVisits();
    bool VisitsAlone(const Formula& code, int frame) const;
    void TouchInstance(InstanceData& data) { data.Version = ++m_versions; }
    void ForgetVisits(int root);
};

} // namespace vn::duzo
