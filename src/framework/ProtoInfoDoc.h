#pragma once

#include "System/Base/BaseObject.h"

#include <QString>
#include <memory>
#include <vector>

class TProtoGroup;
class TProtoRoot;

// One entry of the document overview: a file, a form instance or another document of a root,
// shown at a level of the overview's tree. It answers the texts, state and help lines of its row,
// which actions it offers and what they do.
class TProtoInfoDoc : public TObject
{
public:
    TProtoInfoDoc(TProtoRoot* root, int level, int id);
    ~TProtoInfoDoc() override;

    TProtoRoot* Root() const { return m_root; }
    int Level() const { return m_level; }
    int Id() const { return m_id; }

    int SubItemCount() const { return int(m_subItems.size()); }
    TProtoInfoDoc* SubItem(int index) const { return m_subItems.at(size_t(index)).get(); }
    void AddSubItem(std::unique_ptr<TProtoInfoDoc> item) { m_subItems.push_back(std::move(item)); }

    // The texts of the row's columns 0 to 4; empty here.
    virtual QString Text(int column);
    // The row's state picture; 0 here.
    virtual int State() { return 0; }
    // The help lines of the row.
    virtual int LineCount() { return 0; }
    virtual QString Line(int /*index*/) { return QString(); }
    virtual bool ActionEnabled(int /*action*/) { return true; }
    virtual void Execute(int /*action*/) {}
    virtual void Open() {}
    virtual void Action11() {}
    // The document belongs to the entry's row.
    virtual bool Belongs(TProtoGroup* /*document*/) { return false; }

private:
    TProtoRoot* m_root;
    int m_level;
    int m_id;
    std::vector<std::unique_ptr<TProtoInfoDoc>> m_subItems;
};

// The overview's entries, in the order of their rows.
using TInfoDocList = std::vector<std::unique_ptr<TProtoInfoDoc>>;
