#include "group/RateGroups.h"

#include "platform/FolderRoles.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

using namespace vn;

namespace {

const QString kRateUnit = QStringLiteral("RateXml");
const QString kRatesFile = QStringLiteral("Rates.dat");
// The period a periodic lookup takes when it names none or no number: after every period.
constexpr int kLastPeriod = 99;

struct TRateGroupsState
{
    std::unique_ptr<TRatesXml> Rates;
    QString FileName; // empty: the program folder's file
    bool LoadFailed = false;
};

TRateGroupsState& State()
{
    static TRateGroupsState state;
    return state;
}

void LoadRateGroups(TRateGroupsState& state)
{
    state.Rates = std::make_unique<TRatesXml>();
    state.LoadFailed = false;
    const QString fileName = state.FileName.isEmpty() ? QDir(ProgramDir()).filePath(kRatesFile) : state.FileName;
    if (!QFile::exists(fileName))
        return;
    try {
        state.Rates->LoadFromFile(fileName);
    } catch (const std::exception& e) {
        // A damaged installation file must not break every formula that looks up a rate.
        LogLine(QStringLiteral("Rate groups: %1 is not readable: %2").arg(fileName, QString::fromUtf8(e.what())));
        state.Rates = std::make_unique<TRatesXml>();
        state.LoadFailed = true;
    }
}

bool RateSkipped(const TRateXml& rate, bool periodic, int year, int period, const QString& kind)
{
    if (rate.Year() > year)
        return true;
    if (periodic)
        return rate.Year() == year && period < rate.Period();
    return !rate.Kind().isEmpty() && rate.Kind().compare(kind, Qt::CaseInsensitive) != 0;
}

} // namespace

const ClassInfo& TRateXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TRateXml;
        ClassInfo c("TRateXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kRateUnit);
        c.Add(MakeProperty("Kind", PropKind::String, &T::Kind, &T::SetKind));
        c.Add(MakeProperty("Period", PropKind::Integer, &T::Period, &T::SetPeriod));
        c.Add(MakeProperty("Year", PropKind::Integer, &T::Year, &T::SetYear));
        return c;
    }();
    return info;
}

const ClassInfo& TRateGroupXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TRateGroupXml;
        ClassInfo c("TRateGroupXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kRateUnit);
        c.Add(MakeProperty("Name", PropKind::String, &T::Name, &T::SetName));
        c.Add(MakeProperty("Periodic", PropKind::Boolean, &T::Periodic, &T::SetPeriodic));
        return c;
    }();
    return info;
}

const ClassInfo& TRatesXml::StaticClassInfo()
{
    static const ClassInfo info("TRatesXml", &TXmlObject::StaticClassInfo(), MakeFactory<TRatesXml>(), kRateUnit);
    return info;
}

bool TRateGroupXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TRateXml::StaticClassInfo());
}

TRateXml* TRateGroupXml::GetRate(int index) const
{
    return static_cast<TRateXml*>(FindChildOfClass(TRateXml::StaticClassInfo(), index));
}

bool TRatesXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TRateGroupXml::StaticClassInfo());
}

TRateGroupXml* TRatesXml::FindGroup(const QString& name) const
{
    for (int i = 0; i < CountChildrenOfClass(TRateGroupXml::StaticClassInfo()); ++i) {
        auto* group = static_cast<TRateGroupXml*>(FindChildOfClass(TRateGroupXml::StaticClassInfo(), i));
        if (group->Name().compare(name, Qt::CaseInsensitive) == 0)
            return group;
    }
    return nullptr;
}

const TRateXml* SelectRate(const TRateGroupXml& group, int year, const QString& kindOrPeriod)
{
    std::vector<const TRateXml*> rates;
    for (int i = 0; i < group.RateCount(); ++i)
        rates.push_back(group.GetRate(i));
    if (rates.empty())
        return nullptr;
    const bool periodic = group.Periodic();
    // Stable: rates with equal keys keep their order in the file.
    std::stable_sort(rates.begin(), rates.end(), [periodic](const TRateXml* a, const TRateXml* b) {
        if (a->Year() != b->Year())
            return a->Year() < b->Year();
        return periodic && a->Period() < b->Period();
    });
    bool ok = false;
    int period = kindOrPeriod.trimmed().toInt(&ok);
    if (!ok)
        period = kLastPeriod;
    for (size_t i = rates.size() - 1; i >= 1; --i) {
        if (!RateSkipped(*rates[i], periodic, year, period, kindOrPeriod))
            return rates[i];
    }
    return rates.front();
}

std::optional<double> RateValue(const TRateXml& rate)
{
    bool ok = false;
    const double value = rate.ElementText().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

const TRatesXml& RateGroups()
{
    TRateGroupsState& state = State();
    if (!state.Rates)
        LoadRateGroups(state);
    return *state.Rates;
}

bool RateGroupsLoadFailed()
{
    RateGroups();
    return State().LoadFailed;
}

void ResetRateGroups(const QString& fileName)
{
    State().Rates.reset();
    State().FileName = fileName;
    State().LoadFailed = false;
}

void RegisterRateXmlClasses()
{
    RegisterXmlClasses({&TRatesXml::StaticClassInfo(), &TRateGroupXml::StaticClassInfo(), &TRateXml::StaticClassInfo()});
}
