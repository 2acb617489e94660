#pragma once

#include "docgen/BookmarkManager.h"

#include <cstdint>

// What the bookmark actions ask of a table node, which installs it at start-up; without it the
// table's line and column actions are not carried out. A text node does its line actions itself
// (TTreeNodeWpToolData::ApplyBookmarkAction).
class IBookmarkNodeOperations
{
public:
    virtual ~IBookmarkNodeOperations() = default;

    // A table node inserts a row before or after the row the table bookmark name names, or
    // deletes it; false when nothing changed.
    virtual bool ApplyTableLineAction(TTreeNodeData& node, TTkXMLStyleManager* styles, const QString& bookmarkName,
                                      std::uint8_t action) = 0;
    // The table node's column modification, for the heading or the body; its answer.
    virtual bool ModifyTableColumns(TTreeNodeData& node, bool header) = 0;
};

void SetBookmarkNodeOperations(IBookmarkNodeOperations* operations);
IBookmarkNodeOperations* GetBookmarkNodeOperations();

// Starts the bookmark's node on a new page, or stops it doing so.
class TInsertPageBreakBookmarkAction : public TBookmarkAction
{
public:
    static constexpr const char* kTag = "IPB";
    TInsertPageBreakBookmarkAction(bool pageBreakOn, TBookmark* bookmark);

    bool Execute(TTkXMLStyleManager* styles, const QString& text) override;
    QString GetParams() const override { return m_pageBreakOn ? QStringLiteral("1") : QStringLiteral("0"); }
    void SetParams(const QString& params) override;

private:
    void UpdateCaption();
    bool m_pageBreakOn;
};

// Adds an empty paragraph (or table row) before or after the bookmarked one.
class TAddEmptyLineBookmarkAction : public TBookmarkAction
{
public:
    static constexpr const char* kTag = "AEL";
    TAddEmptyLineBookmarkAction(bool before, TBookmark* bookmark);

    bool Execute(TTkXMLStyleManager* styles, const QString& text) override;
    QString GetParams() const override { return m_before ? QStringLiteral("1") : QStringLiteral("0"); }
    void SetParams(const QString& params) override;

private:
    void UpdateCaption();
    bool m_before;
};

// Leaves the bookmarked empty paragraph out (or deletes the table row).
class TRemoveLineBookmarkAction : public TBookmarkAction
{
public:
    static constexpr const char* kTag = "REL";
    explicit TRemoveLineBookmarkAction(TBookmark* bookmark);

    bool Execute(TTkXMLStyleManager* styles, const QString& text) override;
    void SetParams(const QString& params) override;
};

// Changes the columns of the bookmarked table.
class TModifyColumnsBookmarkAction : public TBookmarkAction
{
public:
    static constexpr const char* kTag = "MCBM";
    explicit TModifyColumnsBookmarkAction(TBookmark* bookmark);

    bool Execute(TTkXMLStyleManager* styles, const QString& text) override;
    void SetParams(const QString& params) override;
};

// Makes the four kinds known to the bookmark lists by their tags, and forgets them again.
void RegisterBookmarkActions();
void UnregisterBookmarkActions();
