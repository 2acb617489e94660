#pragma once

// A group whose companies have names as long as Norwegian company names get, imported from SIE
// files the tests write: for checking that windows show such names whole.

#include "ImportedGroup.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStringList>

#include <vector>

namespace shelltest {

// A company on the Swedish chart with a balance of its own; every account named, so the import
// asks nothing.
inline SieText LongNamedCompany(const QString& orgNo, const QString& name, const QString& file)
{
    return {file,
            {u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"', u"#RAR 0 20210101 20211231"_qs,
             u"#KPTYP EUBAS97"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs,
             u"#UB 0 1930 40000.00"_qs, u"#UB 0 2081 -40000.00"_qs}};
}

// A parent and three subsidiaries whose names are as long as Norwegian company names get.
inline std::vector<SieText> LongNamedGroup()
{
    return {LongNamedCompany(u"556000-0001"_qs, u"Bjørnøya Eiendomsforvaltning og Utleie AS"_qs, u"mor.se"_qs),
            LongNamedCompany(u"556000-0002"_qs, u"Sør-Trøndelag Næringsbygg og Parkeringsanlegg AS"_qs, u"datter1.se"_qs),
            LongNamedCompany(u"556000-0003"_qs, u"Ålesund Fiskeriinvestering og Havbruksutvikling AS"_qs, u"datter2.se"_qs),
            LongNamedCompany(u"556000-0004"_qs, u"Kristiansund Småbåthavn Drift og Vedlikehold AS"_qs, u"datter3.se"_qs)};
}

// The name a company of LongNamedGroup is imported with.
inline QString LongCompanyName(const SieText& company)
{
    return company.Lines.at(2).section(u'"', 1, 1);
}

// How far View's contents reach beyond its right edge at its present scroll, noting a fault in
// Faults where no bar lets a user scroll there.
inline int HiddenAcross(QAbstractScrollArea& view, QStringList& faults)
{
    QScrollBar* across = view.horizontalScrollBar();
    const int hidden = across->maximum() - across->value();
    if (hidden > 0 && view.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        faults << u"no horizontal scroll bar for %1 px"_qs.arg(hidden);
    return hidden;
}

// Why Text, drawn from Left in Width of a viewport Shown wide with Hidden more to scroll to, cannot
// be read whole when it needs Needed: cut short ("…" at its end), or ending beyond what scrolling
// reaches; empty when it reads whole.
inline QString TextNotWhole(const QString& text, int left, int width, int needed, int shown, int hidden)
{
    if (width < needed)
        return u"%1: %2 px wide, needs %3"_qs.arg(text).arg(width).arg(needed);
    if (left + needed - hidden > shown)
        return u"%1: ends at %2 px, %3 px reachable"_qs.arg(text).arg(left + needed).arg(shown + hidden);
    return {};
}

} // namespace shelltest
