#pragma once

#include "platform/Exception.h"

#include <QString>
#include <memory>
#include <vector>

class IDataProvider;
class TObject;
class TWordProcessorModelManager;

// The report compiler's side of a compile: the handle registry through which the compiler reaches
// the document's data provider, the data calls it makes on a handle, and the compile call itself.
// The compiler runs in-process and synchronously, so a handle lives exactly as long as its call.

// One compile in progress.
struct TWpData
{
    qint32 Handle = 0;
    TWordProcessorModelManager* Manager = nullptr;
    std::shared_ptr<IDataProvider> Provider;
};

// The process-wide registry of the compiles in progress. Handles count up from 1 and are never
// reused within a run.
class TWpDataList
{
public:
    qint32 Register(TWordProcessorModelManager* manager, std::shared_ptr<IDataProvider> provider);
    void Unregister(qint32 handle);
    TWpData* Find(qint32 handle) const;
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::unique_ptr<TWpData>> m_items;
    qint32 m_counter = 0;
};

TWpDataList& GetWpDataList();

// What the compiler is handed, in the order the compile call fills it.
struct TWpCompileArguments
{
    QString SourceFile;
    QString TargetFile;
    qint32 Options = 0;
    qint64 RootId = 0;
    QString Text;
    qint64 Number = 0;
    QString FieldFormats;
    qint64 Handle = 0;
    qint32 IdNumber = 0;
    bool UseSumAddress = false;
};

// The compiler behind the compile call; raises on failure.
using TWpCompilerFunction = void (*)(const TWpCompileArguments& arguments);

class TReportCompilerAPI
{
public:
    // Bits 0 to 4 of the options set give 1, 2, 4, 8 and 16; bits 5 to 7 are not passed on.
    static qint32 FoldOptions(quint8 options);
    // The field formats used when the caller gives none: the system separators, two decimals and
    // the date pattern "%M-%D-%C%Y".
    static QString DefaultFieldFormats();

    // Registers the compile for its length, hands the arguments to the compiler and removes the
    // registration again whatever happens. Always true: failures raise. The manager must be a
    // word-processor model manager (EInvalidCast otherwise).
    bool CompileFile(TObject* modelManager, const QString& sourceFile, const QString& targetFile, quint8 options,
                     qint32 rootId, const QString& text, qint32 number, const QString& fieldFormats,
                     std::shared_ptr<IDataProvider> provider, qint32 idNumber, bool useSumAddress);

    // Tests and other compilers replace the package compiler; nullptr restores it.
    static void SetCompiler(TWpCompilerFunction compiler);
};

// The bridge object a word-processor model manager owns.
class TWPJni
{
public:
    TReportCompilerAPI& ReportCompiler() { return m_api; }

private:
    TReportCompilerAPI m_api;
};

// The data calls a compile makes on its handle. A handle without a registration answers neutral
// values (the type and the defined check 0 and false, the rest nothing).
namespace wpcallbacks {
void BeginSectionCA(qint64 handle, const QString& address);
void InitSectionDataCA(qint64 handle, const QString& text1, const QString& text2);
void EndSectionCA(qint64 handle);
void NextCA(qint64 handle);
bool EolCA(qint64 handle);
int ValueTypeCA(qint64 handle, const QString& address);
bool AnythingInCA(qint64 handle, const QString& address, bool setCounts);
bool ValueAsBooleanCA(qint64 handle, const QString& address);
qint64 ValueAsIntegerCA(qint64 handle, const QString& address);
double ValueAsFloatCA(qint64 handle, const QString& address);
QString ValueAsStringCA(qint64 handle, const QString& address);
QString ValueAsDateTimeCA(qint64 handle, const QString& address);
// "year-month-day" without leading zeros; empty for 0 and for what is no valid date.
QString WpDateText(double dateTime);
} // namespace wpcallbacks
