#pragma once

#include "notes/NoteColumns.h"

#include <memory>
#include <vector>

// The groups a note is made of: a fixed text, heading rows for a table, a free text (here) and
// tables (NoteListGroup.h). Every kind has a plain class, used in company notes, and a sum class,
// used in sum notes, whose values come from the same group of every member (NoteSums.h). A
// group's node name is its id.

class INoteSum;
class TStrMd;
class TBoolMd;
struct TReportCallbacks;
class TTreeNodeDocumentInfoData;
class TTkXMLStyleManager;
class TGroupVisualData;
class TNoteFrame;

class TBaseGroup;
using TNoteEditorMaker = TNoteFrame* (*)(TBaseGroup& group, TGroupVisualData& visualData);
// Installs the maker of editing frames; answers the one installed before.
TNoteEditorMaker SetNoteEditorMaker(TNoteEditorMaker maker);

class TBaseGroup : public TMd
{
public:
    explicit TBaseGroup(const QString& id = {});
    ~TBaseGroup() override;

    // The group has a caption exactly when it has a "Caption" child.
    bool HasCaption() const { return CaptionNode() != nullptr; }
    void SetHasCaption(bool hasCaption);
    TStrMd* CaptionNode() const;
    // The caption child's text; empty without one.
    QString GetCaption() const override;
    // Only when the group has a caption.
    void SetCaption(const QString& caption) override;

    // The group's kind in note signatures.
    virtual QString KindText() const = 0;
    // A new group of the matching sum class with the same structure.
    virtual std::unique_ptr<TBaseGroup> CreateSumGroup() const = 0;
    // A new group of the plain class with this structure and, as the class decides, its values.
    virtual std::unique_ptr<TBaseGroup> Clone(bool copyValues) const = 0;
    // The sum objects that fill a sum group from the same group of its members; base: the caption.
    virtual void ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members);
    virtual void ReleaseSums(TModelManager& manager);
    // The printout (NotePrint.cpp); the base prints the caption line. The document export
    // (NoteDocumentExport.cpp) writes the group as text and table nodes; the base the caption.
    virtual void Print(TReportCallbacks& callbacks) const;
    virtual void ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                                  TReportCallbacks& callbacks) const;
    // The group's editing frame in the note dialogs, made by the maker the dialogs' library
    // installs; none without one.
    TNoteFrame* CreateEditor(TGroupVisualData& visualData);
    // Expires when the group's destruction begins: the sum objects that read or write the group
    // check it before they touch it.
    std::weak_ptr<void> Lifetime() const { return m_lifetime; }

    // Adds the group's part of the note total; false when it has none.
    virtual bool AddNoteTotal(double& total) const;
    virtual void StartNewPeriod();
    // Takes over the settings of a group of the same signature.
    virtual void AssignSettings(const TBaseGroup& source);

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

protected:
    // The part every clone shares: caption presence and text.
    void CopyCaptionTo(TBaseGroup& target) const;
    // Checks the elements the reader needs before anything is built, so a damaged group makes no
    // node at all.
    virtual void CheckXml(const vn::XmlNode& element) const;

    std::shared_ptr<INoteSum> m_captionSum;

private:
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};

// A fixed text: its caption, always present.
class TStaticTextGroup : public TBaseGroup
{
public:
    using TBaseGroup::TBaseGroup;
    static std::unique_ptr<TStaticTextGroup> Create(const QString& text);
    QString KindText() const override { return QStringLiteral("StaticText"); }
    std::unique_ptr<TBaseGroup> CreateSumGroup() const override;
    std::unique_ptr<TBaseGroup> Clone(bool copyValues) const override;
    void Print(TReportCallbacks& callbacks) const override;
    void ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                          TReportCallbacks& callbacks) const override;
};

class TStaticTextSumGroup : public TStaticTextGroup
{
public:
    using TStaticTextGroup::TStaticTextGroup;
};

// A free text in the child "Memo".
class TTextGroup : public TBaseGroup
{
public:
    using TBaseGroup::TBaseGroup;
    static std::unique_ptr<TTextGroup> Create();

    TStrMd* MemoNode() const;
    QString GetText() const;
    void SetText(const QString& text);
    bool StartWithEmptyLine() const { return m_startWithEmptyLine; }
    void SetStartWithEmptyLine(bool on) { m_startWithEmptyLine = on; }

    QString KindText() const override { return QStringLiteral("Text"); }
    std::unique_ptr<TBaseGroup> CreateSumGroup() const override;
    std::unique_ptr<TBaseGroup> Clone(bool copyValues) const override;
    void AssignSettings(const TBaseGroup& source) override;
    void Print(TReportCallbacks& callbacks) const override;
    void ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                          TReportCallbacks& callbacks) const override;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

protected:
    void CopyTextGroupTo(TTextGroup& target, bool copyValues) const;

private:
    bool m_startWithEmptyLine = false;
};

// The child Boolean "FetchValues" of a sum group, created true when missing.
TBoolMd* EnsureFetchValues(TMd& group);

class TSumTextGroup : public TTextGroup
{
public:
    using TTextGroup::TTextGroup;
    ~TSumTextGroup() override;
    // When true the text is the members' texts; when false the user writes it.
    TBoolMd* FetchValues() { return EnsureFetchValues(*this); }
    void ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members) override;
    void ReleaseSums(TModelManager& manager) override;

private:
    std::shared_ptr<INoteSum> m_textSum;
};

// Column definitions and list options for the heading rows of the next table.
class TListHeaderGroup : public TBaseGroup
{
public:
    using TBaseGroup::TBaseGroup;
    static std::unique_ptr<TListHeaderGroup> Create(const TColumns& columns, TListOptions options);

    const TColumns& Columns() const { return m_columns; }
    TListOptions Options() const { return m_options; }
    void SetColumns(const TColumns& columns) { m_columns = columns; }
    void SetOptions(TListOptions options) { m_options = options; }
    // Set when a table printed these headings, so a second table under them does not repeat them.
    bool Printed() const { return m_printed; }
    void SetPrinted(bool printed) const { m_printed = printed; }

    QString KindText() const override { return QStringLiteral("ListHeader"); }
    void Print(TReportCallbacks& callbacks) const override;
    void ExportToDocument(TTreeNodeDocumentInfoData& infoData, TTkXMLStyleManager& styleManager,
                          TReportCallbacks& callbacks) const override;
    std::unique_ptr<TBaseGroup> CreateSumGroup() const override;
    std::unique_ptr<TBaseGroup> Clone(bool copyValues) const override;

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

protected:
    void CheckXml(const vn::XmlNode& element) const override;

private:
    TColumns m_columns;
    TListOptions m_options = 0;
    // Printing state, not data: a const printout sets it.
    mutable bool m_printed = false;
};

class TSumListHeaderGroup : public TListHeaderGroup
{
public:
    using TListHeaderGroup::TListHeaderGroup;
};
