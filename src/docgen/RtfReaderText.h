/*
 * Declares the parsing state for turning RTF bytes into a TRtfDocument that the caller supplies.
 * The methods share one read position, one current state and a stack of states, so the order in
 * which they run matters. What belongs to a group sits in the state; what is gathered across
 * groups, such as fonts, colours, field text and picture data, sits in the reader itself. Table
 * cells are gathered in documents of their own, apart from the text around them.
 */
#pragma once

#include "docgen/RtfDocument.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>
#include <vector>

// The parser behind ReadRtf: a group stack of character, paragraph and destination states over
// the tokens of the text, writing into the body or a header or footer, with table rows kept
// until the table ends.
class TRtfReaderText
{
public:
    // Both arguments are held as references, not copied, so they must outlive the reader. A
    // temporary byte array passed here would be gone before Parse runs.
    TRtfReaderText(const QByteArray& rtf, TRtfDocument& document);
    ~TRtfReaderText();
    void Parse();

private:
    enum TDestination { dText, dSkip, dFontTable, dColourTable, dStyleSheet, dPicture, dFieldInstruction,
                        dFieldResult, dBookmarkStart, dBookmarkEnd };
    enum TGroupKind { gkNone, gkField, gkPicture, gkPart, gkBookmark, gkFontEntry, gkStyleEntry };
    struct TCellDef
    {
        int right = 0;
        bool mergeFirst = false, merged = false, vmergeFirst = false, vmerged = false;
    };
    // Owning its cell documents makes a row movable but not copyable.
    struct TRow
    {
        std::vector<std::unique_ptr<QTextDocument>> cells;
        std::vector<TCellDef> defs;
    };
    struct TTableBuffer
    {
        std::vector<TRow> rows;
        TRow current;
        std::unique_ptr<QTextDocument> cell;
        QTextCursor cellCursor;
    };
    struct TSink
    {
        // Not owned: destroying the sink leaves this document alive.
        QTextDocument* document = nullptr;
        QTextCursor cursor;
        bool closedAny = false;
        // Finished once, when its group closes: a second pass would take another empty line.
        bool finished = false;
        QTextBlockFormat pending;
        std::unique_ptr<TTableBuffer> table;
    };
    // RTF formatting ends with its group, so these values are saved and restored together. A value
    // that must survive a closing brace belongs in the reader instead.
    struct TState
    {
        TDestination destination = dText;
        TGroupKind kind = gkNone;
        QTextCharFormat chars;
        QTextBlockFormat paragraph;
        bool inTable = false;
        int lineSpacing = 0;
        int lineMultiple = 0;
        int tabKind = 1;
        int uc = 1;
        bool starred = false;
        int sink = 0;
    };

    void OpenGroup();
    void CloseGroup();
    void ControlWord();
    void ControlSymbol();
    void Word(const QByteArray& word, bool hasParam, int param);
    bool DestinationWord(const QByteArray& word);
    bool CharacterWord(const QByteArray& word, bool hasParam, int param);
    bool ParagraphWord(const QByteArray& word, bool hasParam, int param);
    bool SectionWord(const QByteArray& word, int param);
    bool TableWord(const QByteArray& word, int param);
    void PictureWord(const QByteArray& word, int param);
    void Binary(int count);
    void AddChar(QChar c);
    void TextByte(uchar byte);
    void Flush();
    void Output(const QString& text);
    QTextCursor& Target();
    void EndParagraph();
    void EndCell();
    void EndRow();
    void FlushTable(TSink& sink);
    void FinishSink(TSink& sink);
    void CountTableCells(qsizetype count);
    QTextBlockFormat BlockFormat() const;
    void InsertObject(const QTextCharFormat& format);
    void EndField();
    void EndPicture();
    // Needs at least one entry in Sections, since back() on an empty container is undefined.
    TRtfSection& CurrentSection() { return m_document.Sections.back(); }
    [[noreturn]] void Fail(const QString& what) const;

    const QByteArray& m_rtf;
    qsizetype m_pos = 0;
    TRtfDocument& m_document;
    std::vector<TState> m_stack;
    TState m_state;
    // Each sink has its own allocation, so references to a TSink stay valid when the vector grows.
    std::vector<std::unique_ptr<TSink>> m_sinks;
    QString m_pending;
    int m_skipChars = 0;
    int m_codePage = 1252;
    QMap<int, QString> m_fonts;
    QMap<int, QString> m_styles;
    qsizetype m_tableCells = 0;
    QList<QColor> m_colours;
    // -1 lies outside 0 to 255, so a component not yet given differs from a real zero.
    int m_red = -1, m_green = -1, m_blue = -1;
    int m_entryIndex = 0;
    QString m_entryText;
    QString m_fieldInstruction;
    QString m_fieldResult;
    QTextCharFormat m_fieldFormat;
    bool m_fieldKnown = false;
    bool m_fieldResultBegun = false;
    QString m_bookmarkName;
    QByteArray m_pictureHex;
    QByteArray m_pictureBytes;
    QString m_pictureKind;
    int m_pictureWidth = 0, m_pictureHeight = 0;
    int m_pictureCount = 0;
    TRtfPageSetup m_defaultPage;
    std::vector<TCellDef> m_rowDefs;
    TCellDef m_nextDef;
};
