#pragma once

#include <QString>
#include <vector>

class QIODevice;

// The update history of a document model: per node its parent and deletion, the named groups of
// updates, and every version of every node with its texts and update flags. Stored as one
// "history-data" XML document; the lists are kept sorted and hold no two equal entries.
class TDgdHistory
{
public:
    struct TNode
    {
        QString Id;
        QString ParentId;
        bool Deleted = false;
        // Stored deleted state 2; Deleted is then set as well.
        bool DeletedSecondKind = false;
    };
    struct TGroup
    {
        QString Id;
        QString Name;
        QString Description;
        QString DescriptionHeader;
    };
    struct TVersion
    {
        QString NodeId;
        QString Version;
        int Major = 0;
        int Minor = 0;
        bool Deleted = false;
        QString Description;
        QString DescriptionHeader;
        bool SilentUpdate = false;
        bool IgnoreUpdate = false;
        QString GroupId;
        QString AppVersion;
        bool UpdateRowSelection = false;
        bool ParentChanged = false;
        // Whether the flags were stored: a false one is written back only when it was.
        bool HadUpdateRowSelection = false;
        bool HadParentChanged = false;
    };

    const std::vector<TNode>& Nodes() const { return m_nodes; }
    const std::vector<TGroup>& Groups() const { return m_groups; }
    const std::vector<TVersion>& Versions() const { return m_versions; }

    // False (nothing added) when an equal entry is listed.
    bool AddNode(const TNode& node);
    bool AddGroup(const TGroup& group);
    bool AddVersion(const TVersion& version);

    // Replaces the lists by the document's. A version that is not two whole numbers joined by
    // "." raises EConvertError, malformed XML the parser's error; the lists are then empty.
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;
    // The highest version of the node, or none.
    const TVersion* FindNewestVersion(const QString& nodeId) const;
    void Clear();

private:
    int NewestVersionIndex(const QString& nodeId) const;

    std::vector<TNode> m_nodes;
    std::vector<TGroup> m_groups;
    std::vector<TVersion> m_versions;
};
