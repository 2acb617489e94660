#pragma once

#include "docgen/BuilderDefinitionText.h"
#include "docgen/RowTree.h"
#include "platform/XmlDom.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataProviderEventList;
class TDocumentBuilderRows;
class TXbrlValueDefinitionList;

// Extended data of a row kept beside the definition: (row id, name) -> the bytes, or none.
using TBuilderExtendedDataLookup = std::function<std::optional<QByteArray>(const QString& rowId, const QString& name)>;
// What a row's content may store beside the definition: (row id, name, bytes).
using TBuilderExtendedDataCallback = std::function<void(const QString& rowId, const QString& name, const QByteArray& data)>;

// One entry of a document builder's outline: a caption, the rules that select and include it, the
// kinds it excludes, and per language the id of the node of the builder's generator document it
// stands for, optionally with alternative versions of those nodes.
class TDocumentBuilderCustomRow : public vn::rowtree::TRow
{
public:
    enum : quint8 { rkNode = 0, rkHeader = 1 };
    enum : quint8 { smRules = 0, smSelected = 1, smUnselected = 2, smAlways = 3 };

    class TAlternativeDgdId
    {
    public:
        QString AlternativeId;
        TBuilderNameValues NodeIds;
        int VersionMajor = 0;
        int VersionMinor = 0;
    };

    explicit TDocumentBuilderCustomRow(TDocumentBuilderRows* rows);
    // Deletes the row's nodes from the builder's document unless the whole tree is going.
    ~TDocumentBuilderCustomRow() override;

    TDocumentBuilderRows* Rows() const;
    TDocumentBuilderCustomRow* GetChildRow(int index) const
    {
        return static_cast<TDocumentBuilderCustomRow*>(GetChild(index));
    }
    TDocumentBuilderCustomRow* GetParentRow() const { return static_cast<TDocumentBuilderCustomRow*>(GetParent()); }

    // --- virtual operations ---
    // Sets the caption and renames every node of the row and of its alternatives.
    virtual void SetCaption(const QString& caption);
    virtual QString GetTypeId() const = 0;
    virtual void InitNew() {}
    // Raises "Can not assign from row %s to row %s" unless a row kind accepts the source.
    virtual void Assign(TDocumentBuilderCustomRow* source, bool keepIds);
    virtual void UpdateFrom(TDocumentBuilderCustomRow* source, bool takeSelectMode);
    virtual void ReadContent(const vn::XmlNode& content, const TBuilderExtendedDataLookup& lookup);
    virtual void WriteContent(vn::XmlNode& content, const TBuilderExtendedDataCallback& callback);
    virtual void ChooseAlternative(const QStringList& alternativeIds);
    virtual void AddLanguage(int language, std::optional<int> sourceLanguage, TDocumentBuilderCustomRow* sourceRow);
    virtual void RemoveLanguage(int language);
    virtual bool SupportsAlternatives() const { return false; }
    virtual void AddAlternative(const QString& alternativeId);
    virtual bool CanAcceptDrop(TDocumentBuilderCustomRow* dragged);
    virtual void AcceptDrop(TDocumentBuilderCustomRow* dragged);
    virtual bool CanDropOn(TDocumentBuilderCustomRow* target);
    virtual void DropOn(TDocumentBuilderCustomRow* target);
    virtual void CollectEvents(TDataProviderEventList&) {}
    virtual void PrepareLanguage(int) {}
    virtual bool CanCopy() const { return false; }
    virtual void Copy() {}
    virtual bool CanPaste() const { return false; }
    virtual void Paste() {}

    // --- values ---
    quint8 Kind = rkNode;
    QString Id;
    TBuilderNameValues NodeIds;
    QString Caption;
    quint8 SelectMode = smSelected;
    bool AlwaysIncluded = true;
    QStringList SelectionRuleIds;
    QStringList InclusionRuleIds;
    QStringList ExcludedKinds;
    int VersionMajor = 0;
    int VersionMinor = 0;
    bool Modified = false;
    bool Expanded = true;
    bool ShowHelp = false;
    QString HelpText;
    bool VisibleForEditing = true;

    TXbrlValueDefinitionList* XbrlValues() const { return m_xbrlValues.get(); }
    void SetXbrlValues(std::unique_ptr<TXbrlValueDefinitionList> values);

    // --- node ids ---
    QString GetNodeId(int language) const;
    QString GetNodeIdFor(int language, const QString& alternativeId) const;
    // An empty id removes the language's entry.
    void SetNodeId(int language, const QString& nodeId);
    void SetNodeIdFor(int language, const QString& nodeId, const QString& alternativeId);

    // --- alternatives ---
    int GetAlternativeCount() const { return int(m_alternatives.size()); }
    QString GetAlternativeId(int index) const { return m_alternatives.at(size_t(index))->AlternativeId; }
    TAlternativeDgdId* GetAlternative(int index) const { return m_alternatives.at(size_t(index)).get(); }
    TAlternativeDgdId* FindAlternative(const QString& alternativeId, bool create);
    // Deletes every node of every alternative, then the alternatives.
    void ClearAlternatives();

    // --- versions and flags ---
    QString GetVersionText(const QString& alternativeId);
    void SetVersionText(const QString& text, const QString& alternativeId);
    void BumpVersion(const QString& alternativeId);
    void SetModifiedFlag(bool flag);
    void SetSelectMode(quint8 mode);
    void SetAlwaysIncluded(bool flag);
    void SetVisibleForEditing(bool flag);
    void SetSelected(bool flag);
    void ToggleSelected();
    bool IsSelected() const;

    // --- rules and kinds ---
    void AddSelectionRule(const QString& id);
    void RemoveSelectionRule(const QString& id);
    bool HasSelectionRule(const QString& id) const { return SelectionRuleIds.contains(id); }
    void AddInclusionRule(const QString& id);
    void RemoveInclusionRule(const QString& id);
    bool HasInclusionRule(const QString& id) const { return InclusionRuleIds.contains(id); }
    void AddExcludedKind(const QString& id);
    void RemoveExcludedKind(const QString& id);
    bool HasExcludedKind(const QString& id) const { return ExcludedKinds.contains(id); }

    // --- definition XML ---
    void ReadFromXml(const vn::XmlNode& element, const TBuilderExtendedDataLookup& lookup);
    void WriteToXml(vn::XmlNode& element, const TBuilderExtendedDataCallback& callback);

protected:
    // Copies the source row of the same family (Assign of the row kinds).
    void AssignRow(TDocumentBuilderCustomRow* source, bool keepIds);
    // Deletes the node with that id from the builder's document; nothing when absent.
    void DeleteNode(const QString& nodeId) const;
    // Every node id of the row and its alternatives.
    QStringList AllNodeIds() const;

private:
    bool AddToList(QStringList& list, const QString& id);
    bool RemoveFromList(QStringList& list, const QString& id);
    QString SyncNode(const QString& sourceId, const QString& ownId, TDocumentBuilderRows* sourceRows);

    std::vector<std::unique_ptr<TAlternativeDgdId>> m_alternatives;
    std::unique_ptr<TXbrlValueDefinitionList> m_xbrlValues;
};
