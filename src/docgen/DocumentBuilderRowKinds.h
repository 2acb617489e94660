#pragma once

#include "docgen/DocumentBuilderRow.h"

class TDocumentBuilderRows;
class TTreeNodeData;

// Text and table rows: a node per language, with alternatives. The kinds differ in the node they
// make and in copy and paste, which only text rows offer.
class TDocumentBuilderNodeRow : public TDocumentBuilderCustomRow
{
public:
    using TDocumentBuilderCustomRow::TDocumentBuilderCustomRow;
    void InitNew() override;
    void AddLanguage(int language, std::optional<int> sourceLanguage, TDocumentBuilderCustomRow* sourceRow) override;
    bool SupportsAlternatives() const override { return true; }
    void AddAlternative(const QString& alternativeId) override;

    // Set by the creators of older row types: the help text is read once from the extended data.
    bool LegacyHelpText = false;

protected:
    // A new node of the row's kind in the builder's document; its id.
    virtual QString NewNode() = 0;
    void ReadLegacyHelpText(const TBuilderExtendedDataLookup& lookup);
};

class TCustomTextRow : public TDocumentBuilderNodeRow
{
public:
    using TDocumentBuilderNodeRow::TDocumentBuilderNodeRow;
    void Assign(TDocumentBuilderCustomRow* source, bool keepIds) override;
    bool CanCopy() const override { return true; }
    void Copy() override;
    bool CanPaste() const override;
    void Paste() override;

protected:
    QString NewNode() override;
};

class TTextRow : public TCustomTextRow
{
public:
    static constexpr const char16_t* kTypeId = u"{6D00551D-F2B4-4176-A1B0-18278F9809C3}";
    using TCustomTextRow::TCustomTextRow;
    QString GetTypeId() const override { return QString::fromUtf16(kTypeId); }
    void ReadContent(const vn::XmlNode&, const TBuilderExtendedDataLookup& lookup) override { ReadLegacyHelpText(lookup); }
};

class TCustomTableRow : public TDocumentBuilderNodeRow
{
public:
    using TDocumentBuilderNodeRow::TDocumentBuilderNodeRow;
    void Assign(TDocumentBuilderCustomRow* source, bool keepIds) override;

protected:
    QString NewNode() override;
};

class TTableRow : public TCustomTableRow
{
public:
    static constexpr const char16_t* kTypeId = u"{23A36C9E-A318-4BB6-9E24-B6CA0E7C17DB}";
    using TCustomTableRow::TCustomTableRow;
    QString GetTypeId() const override { return QString::fromUtf16(kTypeId); }
    void ReadContent(const vn::XmlNode&, const TBuilderExtendedDataLookup& lookup) override { ReadLegacyHelpText(lookup); }
};

// A new page: per language a section group with its header and footer groups.
class TNewPageRow : public TDocumentBuilderCustomRow
{
public:
    static constexpr const char16_t* kTypeId = u"{F67FFA27-7335-4429-A560-E6B4B8A8D421}";
    using TDocumentBuilderCustomRow::TDocumentBuilderCustomRow;
    QString GetTypeId() const override { return QString::fromUtf16(kTypeId); }
    void SetCaption(const QString& caption) override { Caption = caption; }
    void InitNew() override;
    void Assign(TDocumentBuilderCustomRow* source, bool keepIds) override;
    void AddLanguage(int language, std::optional<int> sourceLanguage, TDocumentBuilderCustomRow* sourceRow) override;
    // Aligns the header and footer groups with the source's first, then updates as every row.
    void UpdateFrom(TDocumentBuilderCustomRow* source, bool takeSelectMode) override;

private:
    void AlignGroup(TTreeNodeData* own, TTreeNodeData* source);
};

// The invisible root of every builder's rows.
class TDocumentBuilderRootRow : public TDocumentBuilderCustomRow
{
public:
    static constexpr const char16_t* kTypeId = u"{8E7A6D5D-4F98-4605-9851-F083A616019E}";
    using TDocumentBuilderCustomRow::TDocumentBuilderCustomRow;
    QString GetTypeId() const override { return QString::fromUtf16(kTypeId); }
};

// The clipboard format of builder rows.
inline const QString kDbdClipboardFormat = QStringLiteral("ZOL DBD");
// The largest clipboard block a paste unpacks.
inline constexpr qint64 kDbdClipboardMaxSize = 16 * 1024 * 1024;

// Puts the row types of today and the creators of older row types into the row factory, and takes
// them out again.
void RegisterDocumentBuilderRows();
void UnregisterDocumentBuilderRows();
// Pastes a "ZOL DBD" block as the last top-level row of the builder; none (and a message) when the
// block holds no row of a known type.
TDocumentBuilderCustomRow* PasteDocumentBuilderRow(TDocumentBuilderRows* rows, const QByteArray& block);
// The "ZOL DBD" block of a text row.
QByteArray CopyDocumentBuilderRow(TDocumentBuilderCustomRow* row);
