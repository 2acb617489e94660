#pragma once

#include "platform/XmlDom.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TBookmark;
class TDGDStream;
class TTkXMLStyleManager;
class TTreeNodeData;

// An action the user may apply at a bookmark of the compiled result; the kinds register by name.
class TBookmarkAction
{
public:
    TBookmarkAction(const QString& name, TBookmark* bookmark) : m_name(name), m_bookmark(bookmark) {}
    virtual ~TBookmarkAction() = default;

    virtual bool Execute(TTkXMLStyleManager* styles, const QString& text) = 0;
    virtual QString GetParams() const { return {}; }
    virtual void SetParams(const QString&) {}

    const QString& GetName() const { return m_name; }
    TBookmark* Bookmark() const { return m_bookmark; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QKeySequence& ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence& keys) { m_shortCut = keys; }
    bool FindNode(TTreeNodeData*& node) const;

private:
    QString m_name;
    TBookmark* m_bookmark;
    QString m_caption;
    QKeySequence m_shortCut;
};

// Makes the action of that registry name for a bookmark; none for a name it does not know.
using TBookmarkActionFactory = std::function<std::unique_ptr<TBookmarkAction>(const QString& name, TBookmark* bookmark)>;

// One place of the compiled result tied back to the node that made it.
class TBookmark
{
public:
    TBookmark(const QString& name, TDGDStream* stream, const QString& nodeFullId)
        : m_name(name), m_stream(stream), m_nodeFullId(nodeFullId)
    {
    }
    virtual ~TBookmark() = default;
    TBookmark(const TBookmark&) = delete;
    TBookmark& operator=(const TBookmark&) = delete;

    const QString& Name() const { return m_name; }
    TDGDStream* Stream() const { return m_stream; }
    const QString& NodeFullId() const { return m_nodeFullId; }
    TBookmarkAction* GetAction(int index) const { return m_actions.at(size_t(index)).get(); }
    int ActionCount() const { return int(m_actions.size()); }
    void AddAction(std::unique_ptr<TBookmarkAction> action) { m_actions.push_back(std::move(action)); }
    bool FindNode(TTreeNodeData*& node) const;
    void WriteEnd(vn::XmlNode element) const;

private:
    QString m_name;
    std::vector<std::unique_ptr<TBookmarkAction>> m_actions;
    TDGDStream* m_stream;
    QString m_nodeFullId;
};

// A bookmark of a table node.
class TTableBookMark : public TBookmark
{
public:
    using TBookmark::TBookmark;
};

// The bookmarks of a compiled document, by name. New names are the prefix and a counter.
class TBookmarkManager
{
public:
    // Braces are dropped from the prefix (a node id).
    explicit TBookmarkManager(const QString& prefix);
    ~TBookmarkManager();
    TBookmarkManager(const TBookmarkManager&) = delete;
    TBookmarkManager& operator=(const TBookmarkManager&) = delete;

    void Clear();
    int Count() const { return int(m_bookmarks.size()); }
    // In name order.
    TBookmark* GetBookmark(int index) const;
    TBookmark* FindBookmark(const QString& name) const;
    TBookmark* FindOrAddBookmark(const QString& name, const QString& nodeFullId, bool table, TDGDStream* stream);
    TBookmark* AddBookmarkAt(vn::XmlNode element, const QString& nodeFullId, TDGDStream* stream);
    TBookmark* AddTableBookmark(const QString& nodeFullId, TDGDStream* stream);
    // Reads the "bm" and "tbm" children; list (when given) receives every bookmark read.
    void ReadXML(const vn::XmlNode& element, TDGDStream* stream, std::vector<TBookmark*>* list,
                 const QString& nodeFullId);
    void WriteXML(vn::XmlNode element) const;
    const QString& Prefix() const { return m_prefix; }
    int Counter() const { return m_counter; }

    // The action registry the text and table nodes install; without one no action is read.
    static void SetActionFactory(TBookmarkActionFactory factory);
    // The registered action of that name for the bookmark; none without a registry or for a name
    // it does not know.
    static std::unique_ptr<TBookmarkAction> CreateAction(const QString& name, TBookmark* bookmark);

private:
    QString NextName();

    // Names compare without regard to case, as the sorted list of names did.
    struct NameLess
    {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };

    int m_counter = 0;
    std::map<QString, std::unique_ptr<TBookmark>, NameLess> m_bookmarks;
    QString m_prefix;
};

QString FormatBookmarkName(const TBookmark& bookmark, int first, int second, bool heading);
void WriteBookmarkStart(const TBookmark& bookmark, int first, int second, bool atFront, vn::XmlNode element,
                        bool heading);
void WriteBookmarkEnd(const TBookmark& bookmark, int first, int second, vn::XmlNode element, bool heading);
bool SplitBookmarkName(const QString& name, QString& rest);
// EConvertError for a number part that is not two integers joined by ".".
bool ParseBookmarkName(const QString& name, int& first, int& second, bool& heading);
