#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TConvert;
class TDuzoFieldNote;

// One queued recalculation of the form-data conversion: a module field (module letter set) or an
// engine value (path set, its first element not -1).
struct TFldStackEntry
{
    std::uint8_t ModuleLetter = 0;
    std::uint8_t Page = 0;
    std::uint16_t Instance = 0;
    std::uint32_t Field = 0;
    std::uint8_t Code = 0;
    // Root, form, field id, instance, row of an engine target; Path[0] is -1 for a module target.
    std::array<std::int32_t, 5> Path{-1, -1, -1, -1, -1};
};

// A memory stream used as a store of records.
class TVirtualStack : public QBuffer
{
public:
    TVirtualStack();
};

// A queue of fixed-size records, evaluated from the first pushed to the last.
class TFldStack : public TVirtualStack
{
public:
    static constexpr int kRecordSize = 36;

    explicit TFldStack(QString rootId) : m_rootId(std::move(rootId)) {}
    virtual ~TFldStack() = default;

    void Push(const TFldStackEntry& entry);
    bool ReadNext(TFldStackEntry& entry);
    bool IsEmpty() const { return m_count == 0; }
    int Count() const { return m_count; }
    void PushEntry(const QString& rootId, std::uint8_t moduleLetter, const std::array<std::int32_t, 5>& path,
                   std::uint8_t code, std::uint32_t field, int instance, std::uint8_t page);
    // True when no equal entry is on the stack; afterwards the position is at the end.
    bool IsNotOnStack(const QString& rootId, std::uint8_t moduleLetter, const std::array<std::int32_t, 5>& path,
                      std::uint8_t code, std::uint32_t field, int instance, std::uint8_t page);
    // Evaluates an "h" entry; false for any other code.
    virtual bool ProcessEntry(const TFldStackEntry& entry);
    void ProcessAll();

protected:
    QString m_rootId;

private:
    int m_count = 0;
};

// The converter's stack: entries it does not evaluate itself go to the converter.
class TLocalFldStack : public TFldStack
{
public:
    explicit TLocalFldStack(TConvert& converter);
    bool ProcessEntry(const TFldStackEntry& entry) override;

private:
    TConvert& m_converter;
};

// The engine value paths where "evPostEval" is injected when the conversion finishes.
class TPostCNVEventList
{
public:
    void Add(const std::array<std::int32_t, 5>& path) { m_paths.push_back(path); }
    int Count() const { return int(m_paths.size()); }
    const std::array<std::int32_t, 5>& At(int index) const { return m_paths[size_t(index)]; }

private:
    std::vector<std::array<std::int32_t, 5>> m_paths;
};

// One field note on its way to its new place.
struct TFieldNoteCnvObj
{
    QString FormId;
    int Instance = 0;
    int Page = 0;
    std::shared_ptr<TDuzoFieldNote> Note;
};

// Carries the field notes of engine form instances to the fields their values moved to.
class TFieldNoteCnv
{
public:
    TFieldNoteCnv(QString rootId, bool breakFlag);
    virtual ~TFieldNoteCnv();

    virtual bool ClearLinesOfMovedNote(const QString& formId, int instance, int field, int page);
    virtual bool NoteFollowsValue(const QString& formId, int instance, int oldField, int page);

    void CollectInstanceNotes(const QString& formId, int instance, const QString& encodedNotes, int page);
    void MoveNotesOfValue(const QString& newFormId, int instance, int newField, int oldField, int newPage);
    void FormCreated();
    void Finish();

    int ItemCount() const { return int(m_items.size()); }
    const TFieldNoteCnvObj& Item(int index) const { return m_items[size_t(index)]; }
    int PendingCount() const { return int(m_pending.size()); }

protected:
    // Whether the note's target field can be addressed, and attaching it to that instance's list.
    virtual bool CanAddress(const TFieldNoteCnvObj& item);
    virtual void AttachNote(const TFieldNoteCnvObj& item, bool clearLines);

private:
    void PendingToItems();
    void SortItems();

    QString m_rootId;
    bool m_break = false;
    std::vector<TFieldNoteCnvObj> m_items;
    std::vector<std::shared_ptr<TDuzoFieldNote>> m_pending;
    QString m_pendingFormId;
    int m_pendingInstance = 0;
    int m_pendingPage = 0;
};
