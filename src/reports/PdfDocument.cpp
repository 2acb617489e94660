/*
 * Paints pages through a QPainter into a PDF held in memory and writes the finished file to disk
 * at the end. BeginDoc sets up the buffer and the writer, Canvas and NewPage start pages on demand
 * through LayOutCurrentPage, and EndDoc closes the chain, sends the bytes through FinishedFile and
 * writes them. The state goes from Idle to Printing and then to Ended or Aborted, without a way
 * back, so an object makes one file at most.
 */
#include "reports/PdfDocument.h"

#include "platform/AtomicFile.h"
#include "platform/SystemErrorText.h"

#include "reports/PdfFinish.h"
#include "reports/PdfPageWriter.h"
#include "reports/PdfReader.h"
#include "reports/RenderOptions.h"

#include <QPageLayout>
#include <QPainter>
#include <QTimeZone>


#include <cmath>
#include <exception>

namespace {

constexpr double kPdfDocumentMmPerInch = 25.4;

[[noreturn]] void RaiseNotActivated()
{
    throw EPdfDocumentError(QStringLiteral("Generation PDF file not activated"));
}

// A date as the document information keeps it: "D:YYYYMMDDHHmmSS" and the offset from UTC.
std::string PdfDate(const QDateTime& when)
{
    // Whole minutes. The sign is written apart from the absolute values, since -30 minutes would
    // give 0 hours and lose it. An offset of 19800 seconds is 330 minutes and gives +05'30'.
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = offset == 0 ? QStringLiteral("Z")
                                     : QStringLiteral("%1%2'%3'")
                                           .arg(offset < 0 ? u'-' : u'+')
                                           .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                                           .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
    return (QStringLiteral("D:") + when.toString(QStringLiteral("yyyyMMddHHmmss")) + zone).toStdString();
}

} // namespace

TPdfDocument::TPdfDocument() = default;

TPdfDocument::~TPdfDocument()
{
    // The painter must end while the writer it paints on still exists. This covers a document
    // destroyed without EndDoc or Abort.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

int TPdfDocument::PageWidth() const
{
    // Landscape swaps the paper's sides. Portrait A4, 210 mm wide, gives 210 * 300 / 25.4 =
    // 2480.3, so 2480 units at 300 per inch.
    const double mm = m_orientation == poLandscape ? PaperHeightMM(m_pageSize) : PaperWidthMM(m_pageSize);
    return int(std::lround(mm * Resolution / kPdfDocumentMmPerInch));
}

int TPdfDocument::PageHeight() const
{
    const double mm = m_orientation == poLandscape ? PaperWidthMM(m_pageSize) : PaperHeightMM(m_pageSize);
    return int(std::lround(mm * Resolution / kPdfDocumentMmPerInch));
}

void TPdfDocument::BeginDoc()
{
    if (m_state != TState::Idle)
        throw EPdfDocumentError(QStringLiteral("TPdfDocument.BeginDoc: the document was begun before"));
    if (FileName.isEmpty())
        throw EPdfDocumentError(QStringLiteral("TPdfDocument.BeginDoc: no file name"));
    m_buffer.setData(QByteArray());
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<TPdfPageWriter>(&m_buffer);
    m_writer->SetResolution(Resolution);
    m_writer->SetTitle(DocumentInfo.Title);
    m_writer->SetCreator(DocumentInfo.Creator);
    m_pageIndex = 0;
    m_pageLaidOut = false;
    m_state = TState::Printing;
}

void TPdfDocument::ApplyPageLayout()
{
    const QPageSize size(m_pageSize == psA3 ? QPageSize::A3 : QPageSize::A4);
    const auto orientation = m_orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Zero margins put the origin at the paper's corner, so that the canvas covers the area
    // PageWidth and PageHeight describe.
    m_writer->SetPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
}

// The writer takes a page's size when the page starts, so a page starts only once its size can
// no longer change.
void TPdfDocument::LayOutCurrentPage()
{
    if (m_pageLaidOut)
        return;
    // The layout has to be set before the page starts. Starting the painter opens the first page
    // by itself; only later pages need the writer's NewPage.
    ApplyPageLayout();
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            throw EPdfDocumentError(QStringLiteral("TPdfDocument.BeginDoc: the PDF canvas could not be opened"));
    } else if (!m_writer->NewPage()) {
        throw EPdfDocumentError(QStringLiteral("TPdfDocument.NewPage: the page could not be started"));
    }
    m_pageLaidOut = true;
}

void TPdfDocument::NewPage()
{
    if (!Printing())
        RaiseNotActivated();
    // Lays out the page being left even when nothing was drawn on it, so blank pages count too.
    // The new page is only noted here: BeginDoc, NewPage and EndDoc without drawing give two
    // pages, the second started by EndDoc.
    LayOutCurrentPage();
    ++m_pageIndex;
    m_pageLaidOut = false;
}

QPainter& TPdfDocument::Canvas()
{
    if (!Printing())
        RaiseNotActivated();
    LayOutCurrentPage();
    return *m_painter;
}

void TPdfDocument::EndDoc()
{
    if (!Printing())
        RaiseNotActivated();
    // A last page without drawing still has to exist, and this also creates the painter when
    // nothing was drawn at all.
    LayOutCurrentPage();
    // The order matters: the painter completes the PDF through the writer, and the writer writes
    // into the buffer, so each goes before what it depends on. The buffer is closed before its
    // data is replaced, as QBuffer ignores setData while open.
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_buffer.close();
    const QByteArray painted = m_buffer.data();
    m_buffer.setData(QByteArray());
    // Set before finishing and writing, so a failure in either leaves the document Ended, and
    // Abort then does nothing.
    m_state = TState::Ended;

    const QByteArray finished = FinishedFile(painted);
    // Written beside the target and renamed into place: an older file of that name stays whole
    // until the new one is complete.
    if (QString reason; !vn::WriteFileAtomically(FileName, finished, -1, &reason))
        throw EPdfDocumentError(vn::FileFailureText(vn::FileAction::Write, FileName, reason));
    if (AutoLaunch)
        ShowPdfFile(FileName);
}

void TPdfDocument::Abort()
{
    if (!Printing())
        return;
    // The painter is missing when no page was laid out yet.
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_buffer.close();
    m_buffer.setData(QByteArray());
    m_state = TState::Aborted;
}

// The painted file with this document's information in place of the painter's, encrypted when
// protected.
QByteArray TPdfDocument::FinishedFile(const QByteArray& painted) const
{
    TPdfFinishing finishing;
    const std::pair<const char*, const QString*> texts[] = {
        {"/Author", &DocumentInfo.Author},   {"/Title", &DocumentInfo.Title},
        {"/Subject", &DocumentInfo.Subject}, {"/Keywords", &DocumentInfo.Keywords},
        {"/Creator", &DocumentInfo.Creator},
    };
    for (const auto& [key, text] : texts) {
        // Empty texts get no key at all. They are read when the document ends, so changes to
        // DocumentInfo made after BeginDoc still reach the file.
        if (!text->isEmpty())
            finishing.Texts.emplace_back(key, text->toStdString());
    }
    if (DocumentInfo.CreationDate.isValid())
        finishing.CreationDate = PdfDate(DocumentInfo.CreationDate);
    finishing.FlateCompression = FlateCompression;
    finishing.Protect = ProtectionEnabled;
    finishing.UserPassword = UserPassword.toStdString();
    finishing.OwnerPassword = OwnerPassword.toStdString();
    finishing.Permissions = Permissions;
    try {
        const std::string finished = PdfFinishFile(painted.toStdString(), finishing);
        return QByteArray(finished.data(), qsizetype(finished.size()));
    } catch (const std::exception& e) {
        // Turns the library's exceptions into this class's own type, so callers of EndDoc handle
        // one kind of error for finishing and writing.
        throw EPdfDocumentError(QStringLiteral("TPdfDocument.EndDoc: %1").arg(QString::fromUtf8(e.what())));
    }
}
