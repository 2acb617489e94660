/*
 * Keeps the page ranges of one report and plays the print job that contains just this report.
 * SetPageRange makes a parsed range current, and the page queries forward to it, answering -1, 0
 * or false while there is none. The job side hands the report out once per iteration, and the lock
 * freezes the printout options.
 */
#include "reports/RendableReport.h"

TRendableReport::TRendableReport(TDataProviderRef dataProvider) : m_dataProvider(std::move(dataProvider))
{
    // Tests the member, because the parameter has already been moved from.
    if (!m_dataProvider)
        throw EReportException(QStringLiteral("No data provider was provided for the form layout."));
}

TRendableReport::~TRendableReport() = default;

bool TRendableReport::SetPageRange(QString& sequenceId, const QString& rangeText, bool alternate)
{
    const int firstPage = GetFirstPageNo();
    if (firstPage == -1) {
        sequenceId.clear();
        return false;
    }
    auto sequence = std::make_unique<TPageSequenceItem>();
    QString normalized;
    if (!sequence->Parse(rangeText, alternate, firstPage, GetPageCount(m_name), normalized)) {
        sequenceId.clear();
        return false;
    }
    // The list may return an older equal sequence instead of the one just parsed, so only its
    // answer may be used from here on. An older one can have its cursor anywhere, hence the reset
    // below.
    m_currentSequence = m_sequences.FindOrAdd(std::move(sequence));
    sequenceId = m_currentSequence->Key();
    m_currentSequence->ResetPosition();
    return true;
}

bool TRendableReport::GetNextPage(int& page)
{
    if (!m_currentSequence) {
        page = -1;
        return false;
    }
    return m_currentSequence->GetNextPage(page);
}

bool TRendableReport::GetPreviousPage(int& page)
{
    if (!m_currentSequence) {
        page = -1;
        return false;
    }
    return m_currentSequence->GetPreviousPage(page);
}

int TRendableReport::GetSequenceCount()
{
    return m_currentSequence ? m_currentSequence->GetSequenceCount() : 0;
}

bool TRendableReport::GetPageAt(int& page, int index)
{
    if (!m_currentSequence) {
        page = -1;
        return false;
    }
    return m_currentSequence->GetPageAt(page, index);
}

int TRendableReport::GetSequencePosition()
{
    return m_currentSequence ? m_currentSequence->GetPosition() : 0;
}

void TRendableReport::SetOptionsPageRange(const QString& rangeText)
{
    if (!m_locked)
        m_printoutOptions.PageRange = rangeText;
}

std::shared_ptr<IRendableReportData> TRendableReport::GetNextReport()
{
    if (m_iterated)
        return nullptr;
    m_iterated = true;
    return GetReportData();
}

std::shared_ptr<IRendableReportData> TRendableReport::FindReport(const QString& name)
{
    return name == m_name ? GetReportData() : nullptr;
}

void TRendableReport::SetPrintoutOptions(const TPrintoutOptions& options)
{
    if (!m_locked)
        m_printoutOptions = options;
}
