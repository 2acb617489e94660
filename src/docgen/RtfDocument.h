#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <array>
#include <memory>
#include <vector>

// The width of a table column whose width the text does not give, in twips.
constexpr int kRtfDefaultCellTwips = 2000;

// Page size, margins and header places of a section, in twips.
struct TRtfPageSetup
{
    int PaperWidth = 11906;
    int PaperHeight = 16838;
    int MarginLeft = 1417;
    int MarginRight = 1134;
    int MarginTop = 850;
    int MarginBottom = 850;
    int HeaderY = 709;
    int FooterY = 709;
    bool Landscape = false;
    // The first page has headers and footers of its own.
    bool TitlePage = false;
    bool operator==(const TRtfPageSetup&) const = default;
};

// One section: its page and its headers and footers (all pages, then the first page).
struct TRtfSection
{
    enum TPart { spHeader = 0, spFooter = 1, spFirstHeader = 2, spFirstFooter = 3 };
    TRtfPageSetup Page;
    std::array<std::unique_ptr<QTextDocument>, 4> Parts;

    QTextDocument& Part(TPart part);
    const QTextDocument* FindPart(TPart part) const { return Parts[part].get(); }
};

// A word-processor document as the RTF reader and writer see it: the body, the named paragraph
// styles and the sections. Blocks name their style and carry their own attributes as the
// generator's text does; the first block of every section after the first carries its number.
class TRtfDocument
{
public:
    TRtfDocument();
    TRtfDocument(const TRtfDocument&) = delete;
    TRtfDocument& operator=(const TRtfDocument&) = delete;

    QTextDocument& Body() { return *m_body; }
    const QTextDocument& Body() const { return *m_body; }
    QStringList StyleNames;
    std::vector<TRtfSection> Sections;

    void Swap(TRtfDocument& other);
    // One line per block, object, cell and section with everything the format keeps, so that two
    // documents can be compared as text.
    QString CanonicalDump() const;

private:
    std::unique_ptr<QTextDocument> m_body;
};

// The canonical lines of one text (body, header or footer).
QString RtfTextDump(const QTextDocument& document);
