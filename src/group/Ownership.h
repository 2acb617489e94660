#pragma once

#include "framework/legacy/LegacyStream.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TJuridicalPerson;
class TGroupReader;
class TGroupWriter;

// Finds a company of the company list being loaded by its id; nullptr when it has none.
using TCompanyResolver = std::function<TJuridicalPerson*(const QString& companyId)>;

// The deepest ownership tree that is read or saved (the root is level 1); deeper ones are refused.
constexpr int kMaxOwnershipDepth = 100;

// Stored node kinds.
enum TOwnershipKind : int16_t { kOwnershipLeaf = 1, kOwnershipGroup = 2, kOwnershipOther = 3 };

// A node of the ownership tree. The root is a TGroup that holds the parent company; each company
// it owns is a TOwnershipLeaf child. Nodes point to their company; the company list owns it.
class TOwnership
{
public:
    virtual ~TOwnership() = default;

    virtual int16_t Kind() const = 0;
    virtual bool Equals(const TOwnership& other) const;
    // Reads the node after its kind (which the caller has read). The company id is resolved with
    // `resolve` and the company's use count rises; an id that names no company is a load error.
    virtual void LoadFromStream(TGroupReader& reader, const TCompanyResolver& resolve);
    // Writes the node with its kind.
    virtual void SaveToStream(TGroupWriter& writer) const;
    virtual void AddChild(std::unique_ptr<TOwnership> node) = 0;
    virtual int RemoveChild(const TOwnership* node) = 0;
    virtual int ChildCount() const { return 0; }
    virtual TOwnership* GetChild(int index) const = 0;
    virtual void MoveChild(int from, int to) = 0;

    // Reads a node with its kind: 1 and 3 a leaf, 2 a group; any other kind, and a tree deeper
    // than kMaxOwnershipDepth, is a load error.
    static std::unique_ptr<TOwnership> ReadNode(TGroupReader& reader, const TCompanyResolver& resolve);
    void SaveToStream(QIODevice& stream) const;
    static std::unique_ptr<TOwnership> ReadNode(QIODevice& stream, const TCompanyResolver& resolve);

    double Figure1 = 0;
    double Figure2 = 0;
    double Figure3 = 0; // stored as a 6-byte real
    TJuridicalPerson* Company = nullptr;
};

class TOwnershipLeaf : public TOwnership
{
public:
    using TOwnership::SaveToStream;
    int16_t Kind() const override { return kOwnershipLeaf; }
    bool Equals(const TOwnership& other) const override;
    void LoadFromStream(TGroupReader& reader, const TCompanyResolver& resolve) override;
    void SaveToStream(TGroupWriter& writer) const override;
    void AddChild(std::unique_ptr<TOwnership>) override {}
    int RemoveChild(const TOwnership*) override { return -1; }
    TOwnership* GetChild(int) const override { return nullptr; }
    void MoveChild(int, int) override {}

    int32_t LeafValue = 0;
};

class TGroup : public TOwnership
{
public:
    using TOwnership::SaveToStream;
    int16_t Kind() const override { return kOwnershipGroup; }
    void LoadFromStream(TGroupReader& reader, const TCompanyResolver& resolve) override;
    void SaveToStream(TGroupWriter& writer) const override;
    void AddChild(std::unique_ptr<TOwnership> node) override { m_children.push_back(std::move(node)); }
    // Removes and frees the node; its former index, or -1.
    int RemoveChild(const TOwnership* node) override;
    int ChildCount() const override { return int(m_children.size()); }
    TOwnership* GetChild(int index) const override;
    void MoveChild(int from, int to) override;

private:
    std::vector<std::unique_ptr<TOwnership>> m_children;
};

