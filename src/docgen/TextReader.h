#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <cstdint>

class QTextDocument;
class TTkXMLAddressManager;
class TTkXMLFieldFormatManager;
class TTkXMLPictureManager;
class TTkXMLStyleManager;
class TXMLFontStyle;
class TXMLParagraphStyle;

// Reads the text XML of a generator text node or table cell into a rich text: paragraphs with
// their named styles and own attributes, runs, field objects, section markers and images. Told
// a bookmark and an action, it adds an empty paragraph before or after the bookmarked paragraph
// or leaves that paragraph out.
class TTextReader
{
public:
    enum TBookmarkAction : std::uint8_t { baNone = 0, baAddAfter = 1, baRemove = 2, baAddBefore = 3 };

    struct TLoadParam
    {
        vn::XmlNode Node;
        TTkXMLStyleManager* StyleList = nullptr;
        TTkXMLAddressManager* AddressList = nullptr;
        TTkXMLFieldFormatManager* FormatList = nullptr;
        TTkXMLPictureManager* PictureList = nullptr;
        QString BookmarkName;
        std::uint8_t BookmarkAction = baNone;
        bool WarnMissingStyles = false;
    };

    // Reads into the document, whose first paragraph the first paragraph read fills.
    TTextReader(QTextDocument& document, const TLoadParam& params);
    void Read();

private:
    void Walk(const vn::XmlNode& element, const QString& styleName);
    void ReadElement(const vn::XmlNode& element, const QString& styleName);
    void ReadParagraph(const vn::XmlNode& paragraph);
    void ReadSpan(const vn::XmlNode& span, const QString& styleName);
    void ReadBookmarkStart(const vn::XmlNode& element);
    void ReadField(const vn::XmlNode& element);
    void ReadSumField(const vn::XmlNode& element);
    void ReadImage(const vn::XmlNode& element);
    void ReadSection(const vn::XmlNode& element, const QString& styleName);
    void InsertObject(const class TAbstractFieldObject& object, const QTextCharFormat& extra = {}, int pairId = 0);
    void InsertText(const QString& text);
    void MarkContent();
    QString CheckedStyleName(const QString& name) const;
    void ApplySpan(const QString& styleName);
    void EndSpan();
    void ApplySpanOver(const TXMLFontStyle& style, const TXMLParagraphStyle& paragraph);
    bool SkipsParagraph(const vn::XmlNode& paragraph);

    QTextDocument& m_document;
    TLoadParam m_params;
    QTextCursor m_cursor;
    QTextCharFormat m_format;
    QTextCharFormat m_formatBeforeSpan;
    bool m_spanPending = false;
    bool m_reuse = true;
    const TXMLParagraphStyle* m_paragraphStyle = nullptr;
    bool m_justCompleted = false;
    bool m_completedBefore = false;
    bool m_addAfter = false;
    bool m_skipNext = false;
    int m_nextPairId = 1;
};

// The load of the editor: the document is emptied; a node without children first gets one empty
// paragraph of the default style, so the text (and the node) always hold a paragraph.
void LoadRichTextFromDgd(QTextDocument& document, const TTextReader::TLoadParam& params);
