#pragma once

#include "wordproc/older/WpLineObj.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

class TBigCollection;
class TWPStream;
class TIDWPRawObj;
struct TWpFieldRequest;

using TIDWPRawCollection = std::vector<std::unique_ptr<TIDWPRawObj>>;
// Moves of hidden copies while their list is packed: old position to new.
using TWpHiddenMoves = std::map<int, int>;

// One piece of a field-data template in memory: text, a field or a section.
class TIDWPRawObj
{
public:
    explicit TIDWPRawObj(TBigCollection& document) : m_document(document) {}
    virtual ~TIDWPRawObj() = default;

    virtual bool Read(TWPStream& stream) = 0;
    virtual void Write(TWPStream& stream) = 0;
    virtual std::unique_ptr<TIDWPRawObj> Clone() const = 0;
    virtual bool Evaluate() { return true; }
    virtual void MarkHidden() {}
    virtual void RemapHidden(const TWpHiddenMoves&) {}
    virtual void CollectNames(TWPStream&) {}

protected:
    TBigCollection& m_document;
};

// Ordinary text up to the next marker.
class TBlockObj : public TIDWPRawObj
{
public:
    using TIDWPRawObj::TIDWPRawObj;
    bool Read(TWPStream& stream) override;
    void Write(TWPStream& stream) override;
    std::unique_ptr<TIDWPRawObj> Clone() const override;
    void SetColour(quint8 colour);

    std::vector<std::unique_ptr<TWpLineObj>> Lines;
};

// A field between its two markers; its value is computed on evaluation.
class TFieldObj : public TIDWPRawObj
{
public:
    using TIDWPRawObj::TIDWPRawObj;
    bool Read(TWPStream& stream) override;
    void Write(TWPStream& stream) override;
    std::unique_ptr<TIDWPRawObj> Clone() const override;
    bool Evaluate() override;
    void CollectNames(TWPStream& stream) override;

    int Index = 0;
    qint16 Line = 0;
    qint16 Instance = 0;
    QByteArray Value;
    bool HasValue = false;
    quint32 ValueAttributes = 0;
    std::unique_ptr<TWpLineObj> BeginLine;
    std::unique_ptr<TWpLineObj> EndLine;
    std::unique_ptr<TBlockObj> Included;

private:
    QByteArray MarkerText(bool begin) const;
};

// A section between its two markers; collapsed, its content lives in a hidden copy.
class TRawSectionObj : public TIDWPRawObj
{
public:
    using TIDWPRawObj::TIDWPRawObj;
    void MarkHidden() override;
    void RemapHidden(const TWpHiddenMoves& moves) override;
    QByteArray MarkerText(bool begin) const;
    // Reads s and h of a section marker text; false when it is not one.
    static bool ParseMarker(const QByteArray& text, int& section, int& hidden);

    TIDWPRawCollection Children;
    bool Expanded = true;
    int Section = 0;
    int Hidden = -1;
    std::unique_ptr<TWpLineObj> BeginLine;
    std::unique_ptr<TWpLineObj> EndLine;
    QByteArray GroupName;
    QByteArray ListFieldName;
    quint8 Occurrence = 0;
    bool MarkersLost = false;
    bool ReadFromFile = false;

protected:
    void CopyTo(TRawSectionObj& copy) const;
    void EvaluateChildren();
};

class TSectionObj : public TRawSectionObj
{
public:
    using TRawSectionObj::TRawSectionObj;
    bool Read(TWPStream& stream) override;
    void Write(TWPStream& stream) override;
    std::unique_ptr<TIDWPRawObj> Clone() const override;
    bool Evaluate() override;
    void CollectNames(TWPStream& stream) override;
    bool IsFull() const { return Expanded && !Children.empty(); }

    bool InGroup = false;
    qint16 Instance = 1;
    qint16 Line = 0;
    bool LastInGroup = false;

private:
    void ReadChildren(TWPStream& stream, bool& endFound, bool& nextInstance);
    void ReadLostMarkers(TWPStream& stream);
    void Show();
    void Collapse();
    bool PushesInstance() const { return !GroupName.isEmpty() || !ListFieldName.isEmpty(); }
};

// A section repeated per group instance or per list line; its children are the instances.
class TRawMultSectionObj : public TRawSectionObj
{
public:
    using TRawSectionObj::TRawSectionObj;
    bool Read(TWPStream& stream) override;
    void Write(TWPStream& stream) override;
    bool Evaluate() override;
    void CollectNames(TWPStream& stream) override;

    virtual void GroupRequest(TWpFieldRequest& request) const = 0;
    virtual void NumberInstances(const TWpFieldRequest& request) = 0;
    virtual bool AnyInstanceVisible(int count) = 0;

protected:
    TSectionObj* Instance(size_t index) const { return static_cast<TSectionObj*>(Children[index].get()); }
    void Expand();
    void CollapseAll();
    void FitInstances(int count);
};

class TMultSectionObj : public TRawMultSectionObj
{
public:
    using TRawMultSectionObj::TRawMultSectionObj;
    std::unique_ptr<TIDWPRawObj> Clone() const override;
    void GroupRequest(TWpFieldRequest& request) const override;
    void NumberInstances(const TWpFieldRequest& request) override;
    bool AnyInstanceVisible(int count) override;
};

class TEndlessSectionObj : public TRawMultSectionObj
{
public:
    using TRawMultSectionObj::TRawMultSectionObj;
    std::unique_ptr<TIDWPRawObj> Clone() const override;
    void GroupRequest(TWpFieldRequest& request) const override;
    void NumberInstances(const TWpFieldRequest& request) override;
    bool AnyInstanceVisible(int count) override;
};

// The next object the stream holds, or none at a section end marker or the end of the input.
std::unique_ptr<TIDWPRawObj> CreateNextObject(TBigCollection& document, TWPStream& stream);
