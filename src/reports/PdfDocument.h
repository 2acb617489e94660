#pragma once

#include "platform/Exception.h"
#include "reports/ReportTypes.h"

#include <QBuffer>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

class QPainter;
class TPdfPageWriter;

VN_DECLARE_EXCEPTION(EPdfDocumentError, Exception);

// What a PDF file says about its origin (its Info dictionary).
struct TPdfDocumentInfo
{
    QString Author;
    QString Keywords;
    QString Subject;
    QString Title;
    QString Creator;
    QDateTime CreationDate;
};

// The protection strength of a protected file. 0 is AES-256, the only strength this program
// writes; any other value is written as AES-256 too.
inline constexpr std::uint8_t kPdfKeyLengthAes256 = 0;
// Every permission granted.
inline constexpr int kPdfAllPermissions = 255;
// The logical units per inch of every PDF page, fixed so that the output never depends on the
// display.
inline constexpr int kPdfResolution = 300;

// One PDF file in the making. Pages are painted in memory; ending the document runs one pass over
// the finished file that writes its document information and, when protected, encrypts it, and
// then writes the file beside its target and renames it into place. Aborting writes nothing.
//
// A page's size and orientation apply while nothing is drawn on it: the page is laid out when it
// is first drawn on, when the next page starts, or when the document ends.
class TPdfDocument
{
public:
    enum class TState { Idle, Printing, Ended, Aborted };

    TPdfDocument();
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    QString FileName;
    // Open the file in the PDF reader once it is written.
    bool AutoLaunch = false;
    bool ProtectionEnabled = false;
    QString OwnerPassword;
    QString UserPassword;
    std::uint8_t KeyLength = kPdfKeyLengthAes256;
    int Permissions = kPdfAllPermissions;
    bool FlateCompression = true;
    int Resolution = kPdfResolution;
    TPdfDocumentInfo DocumentInfo;

    // Begins the document and its first page. Raises when it is not idle or has no file name.
    void BeginDoc();
    // Starts the next page, which takes the size and orientation of the current one until they are
    // set.
    void NewPage();
    // Ends the last page and writes the file; raises EPdfDocumentError when it cannot be written
    // (nothing is left at the target then).
    void EndDoc();
    // Drops what was drawn; no file is written.
    void Abort();

    TState State() const { return m_state; }
    bool Printing() const { return m_state == TState::Printing; }
    // 0 for the first page.
    int CurrentPageIndex() const { return m_pageIndex; }
    int PageCount() const { return m_state == TState::Idle ? 0 : m_pageIndex + 1; }

    TPaperSize PageSize() const { return m_pageSize; }
    TPrinterOrientation PageOrientation() const { return m_orientation; }
    void SetPageSize(TPaperSize size) { m_pageSize = size; }
    void SetPageOrientation(TPrinterOrientation orientation) { m_orientation = orientation; }
    // The current page in Resolution units.
    int PageWidth() const;
    int PageHeight() const;

    // The canvas of the current page, in Resolution units from the paper's top left corner.
    // Raises "Generation PDF file not activated" unless the document is being written.
    QPainter& Canvas();

private:
    void LayOutCurrentPage();
    void ApplyPageLayout();
    QByteArray FinishedFile(const QByteArray& painted) const;

    TState m_state = TState::Idle;
    int m_pageIndex = 0;
    bool m_pageLaidOut = false;
    TPaperSize m_pageSize = psA4;
    TPrinterOrientation m_orientation = poPortrait;
    QBuffer m_buffer;
    std::unique_ptr<TPdfPageWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};
