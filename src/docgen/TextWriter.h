#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class TAbstractFieldObject;
class TBookmark;
class TBookmarkManager;
class TDGDStream;
class TTableBookMark;
class TTkXMLAddressManager;
class TTkXMLFieldFormatManager;
class TTkXMLPictureManager;
class TTkXMLStyleManager;
class TXMLParagraphStyle;

// Writes the text of a generator text node or table cell as text XML: "text:p" paragraphs with
// their named or automatic styles, "text:span" runs, the program's field and section elements,
// images and paragraph bookmarks.
class TTextWriter
{
public:
    struct TSaveParam
    {
        vn::XmlNode Node;
        TTkXMLStyleManager* StyleList = nullptr;
        TTkXMLAddressManager* AddressList = nullptr;
        TTkXMLFieldFormatManager* FormatList = nullptr;
        TTkXMLPictureManager* PictureList = nullptr;
        // Sum fields are written only with a sum reference (table cells give "1").
        QString SumRef;
        TBookmarkManager* BookmarkList = nullptr;
        QString BookmarkNodeId;
        TDGDStream* BookmarkStream = nullptr;
        bool CellMode = false;
        TTableBookMark* TableBookmark = nullptr;
        int CellRow = 0;
        int CellColumn = 0;
        bool CellHeader = false;
    };

    // paragraphSections: the pair ids of the sections over whole paragraphs (the section check).
    TTextWriter(const TSaveParam& params, std::set<int> paragraphSections);
    ~TTextWriter();
    TTextWriter(const TTextWriter&) = delete;
    TTextWriter& operator=(const TTextWriter&) = delete;

    void Write(const QTextDocument& document);

    // A "text:p" of the style holding the text, tabs and line feeds as their elements.
    static void AddTextParagraph(vn::XmlNode container, const QString& styleName, const QString& text);

private:
    void StartParagraph(const QTextBlock& block);
    void EndParagraph();
    QString ParagraphStyleName(const QTextBlock& block, const TXMLParagraphStyle*& named) const;
    void OpenParagraphSections(const QTextBlock& block);
    void AppendRun(const QString& text, const QTextCharFormat& format);
    vn::XmlNode RunContainer(const QTextCharFormat& format);
    void WriteObject(const QTextCharFormat& format);
    void WriteField(const TAbstractFieldObject& object, const QTextCharFormat& format);
    void WriteImage(const QTextCharFormat& format);
    void WriteSection(const TAbstractFieldObject& object, int pairId);
    vn::XmlNode AppendSection(vn::XmlNode parent, const TAbstractFieldObject& object);
    void AttachLineAction(TBookmark* bookmark, const QString& name, const QString& params);

    TSaveParam m_params;
    std::set<int> m_paragraphSections;
    vn::XmlNode m_blockContainer;
    vn::XmlNode m_paragraph;
    vn::XmlNode m_inline;
    struct TSavedContainer
    {
        vn::XmlNode container;
        bool block = false;
    };
    std::vector<TSavedContainer> m_saved;
    const TXMLParagraphStyle* m_namedStyle = nullptr;
    TBookmark* m_openBookmark = nullptr;
};

// Appends the text to the element: each tab a "text:tab-stop", each line feed or line separator
// a "text:line-break", characters 2 and 3 left out.
void AppendRichTextRun(vn::XmlNode element, const QString& text);

// The save of the editor: the section check (EAbortSaveData, nothing written), then the writer.
void SaveRichTextToDgd(const QTextDocument& document, const TTextWriter::TSaveParam& params);
