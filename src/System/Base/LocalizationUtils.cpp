/*
 * Switches the program to another language and looks up its own texts in it. SelectLanguage is the
 * main path: it checks the locale id, fills the one loaded module from a checksummed text file,
 * then passes the id to the global data, Qt's translators, the format settings and the two
 * registered hooks. LangText reads the module on each call, so a text fetched before a switch
 * keeps its old language. Module, hooks and translators live in function-local statics with no
 * lock around them.
 */
#include "System/Base/LocalizationUtils.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolGlobal.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"
#include "platform/Lcid.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>
#include <zlib.h>

namespace {

// Holds no value until a module has loaded, and again after UnloadLanguageModule; LangText then
// hands back its source text.
std::optional<TLanguageModule>& LoadedModule()
{
    static std::optional<TLanguageModule> module;
    return module;
}

std::function<void(int)>& DateRulesReloader()
{
    static std::function<void(int)> reload;
    return reload;
}

std::function<void(int)>& SsnRulesLocaleSetter()
{
    static std::function<void(int)> setLocale;
    return setLocale;
}

// Callers split a line at its real tabs first and decode afterwards, so an escaped tab stays
// inside its text. An unknown escape yields the character itself, which is how a doubled backslash
// becomes one; a lone backslash at the end is kept.
QString Unescape(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 >= value.size()) {
            out.append(value[i]);
            continue;
        }
        switch (value[++i].unicode()) {
        case u't': out.append(u'\t'); break;
        case u'n': out.append(u'\n'); break;
        case u'r': out.append(u'\r'); break;
        default: out.append(value[i]); break;
        }
    }
    return out;
}

void ShowPlainMessage(const QString& text)
{
    // The "%s" format keeps percent signs in the text from being read as format directives.
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(text);
    else
        qWarning("%s", qPrintable(text));
}

QString ProgramFileName()
{
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("vantrel") : path;
}

} // namespace

// Primary 20 with sub 1 gives 1024 + 20 = 1044; bits of primary above the low eight are dropped.
int MakeLangId(int primary, int sub)
{
    return (sub << 10) | (primary & 0xFF);
}

// Sort id 0 leaves 1044 as 1044; sort id 1 gives 65536 + 1044 = 66580.
int MakeLcid(int languageId, int sortId)
{
    return (sortId << 16) | (languageId & 0xFFFF);
}

// The texts are both lookup keys and checksum input: changing, adding, removing or reordering one
// alters ProgramTextsChecksum, and Load then refuses the modules made before.
const QStringList& ProgramTexts()
{
    static const QStringList texts = {
        QStringLiteral("Internal error: Error message doesn't exist."),
        QStringLiteral("Error selecting language. LCID %u not valid."),
        QStringLiteral("Translationfile %s is older than %s"),
        QStringLiteral("Error loading translation file."),
        QStringLiteral("Don't ask me again."),
        QStringLiteral("Question"), QStringLiteral("Message"), QStringLiteral("Warning"),
        QStringLiteral("Information"), QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("OK"),
        QStringLiteral("Cancel"), QStringLiteral("&Help"), QStringLiteral("&Close"), QStringLiteral("&Print"),
        QStringLiteral("Action:"), QStringLiteral("&Don't show this message again"),
        QStringLiteral("&Don't ask me again"), QStringLiteral("Internal messagenumber"), QStringLiteral("Input"),
        QStringLiteral("&Ok"), QStringLiteral("&Copy"), QStringLiteral("Printing in progress..."),
        QStringLiteral("Cancel print"), QStringLiteral("Printing"), QStringLiteral("Error"),
        QStringLiteral("Confirm"),
        // The export choice of a page-engine preview.
        QStringLiteral("Export"), QStringLiteral("Word processor"), QStringLiteral("Spreadsheet"),
        QStringLiteral("&RTF file"), QStringLiteral("Directly to &Word"), QStringLiteral("&Tab separated to clipboard"),
        QStringLiteral("Tab separerated to &file"), QStringLiteral("Directly to &Excel"), QStringLiteral("&PDF file"),
        QStringLiteral("&Open file in pdf reader"),
    };
    return texts;
}

// CRC-32 over the texts in list order, joined by line feeds, as UTF-8. Whatever writes a module
// must build the same bytes.
quint32 ProgramTextsChecksum()
{
    const QByteArray all = ProgramTexts().join(QLatin1Char('\n')).toUtf8();
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(all.constData()), uInt(all.size())));
}

QString LangText(const QString& source)
{
    return LoadedModule() ? LoadedModule()->Translate(source) : source;
}

TLanguageModule TLanguageModule::Load(const QString& fileName, const QString& programFileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EZOLLanguageException(file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList head = lines.value(0).trimmed().split(u' ', Qt::SkipEmptyParts);
    bool ok = false;
    // A first line without exactly two fields, with another tag or with a bad number leaves ok
    // false, so it is refused with the same message as a differing checksum.
    const quint32 checksum = head.size() == 2 && head[0] == QLatin1String("TKLANGCRC32") ? head[1].toUInt(&ok, 16) : 0;
    if (!ok || checksum != ProgramTextsChecksum())
        throw EZOLLanguageException(
            QStringLiteral("Translationfile %1 is older than %2").arg(fileName, programFileName));
    TLanguageModule module;
    module.m_fileName = fileName;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        // Only the first tab separates. A line without a tab (-1) or with an empty source (0) is
        // skipped, and a later line with the same source replaces the earlier one.
        if (tab > 0)
            module.m_texts.insert(Unescape(line.left(tab)), Unescape(line.mid(tab + 1)));
    }
    return module;
}

QString TLocalizationUtils::LanguageAbbreviation(int lcid)
{
    switch (lcid) {
    case vn::kLcidNorwegian: return QStringLiteral("NOR");
    case vn::kLcidSwedish: return QStringLiteral("SVE");
    case vn::kLcidEnglish: return QStringLiteral("ENU");
    default: return QString();
    }
}

// Only the last extension of the program name is cut: "a.b.exe" gives "a.b.NOR" for 1044.
QString TLocalizationUtils::LanguageModuleFileName(int lcid)
{
    return vn::ProgramDir() + u'/' + QFileInfo(ProgramFileName()).completeBaseName() + u'.' +
           LanguageAbbreviation(lcid);
}

void TLocalizationUtils::UnloadLanguageModule()
{
    LoadedModule().reset();
}

// An unknown id returns before anything has changed. A module that fails to load is reported, but
// the language, formats and rules still switch to the new id.
void TLocalizationUtils::SelectLanguage(int lcid, bool force)
{
    if (!vn::IsKnownLcid(lcid)) {
        // The number goes in after the lookup, because modules are keyed by the text with "%u"
        // still in it.
        ShowPlainMessage(LangText(QStringLiteral("Error selecting language. LCID %u not valid."))
                             .replace(QLatin1String("%u"), QString::number(uint(lcid))));
        return;
    }
    if (lcid != vn::kLcidEnglish || force) {
        // Without a module for the language the program keeps its own texts.
        const QString moduleFile = LanguageModuleFileName(lcid);
        try {
            if (QFile::exists(moduleFile))
                LoadedModule() = TLanguageModule::Load(moduleFile, ProgramFileName());
        } catch (const Exception& e) {
            ShowPlainMessage(LangText(QStringLiteral("Error loading translation file.")) + QStringLiteral("\r\n") +
                             e.Message());
        }
    }
    GetZOLGlobal().SetLanguage(lcid);
    InstallQtTranslation(lcid);
    vn::FormatSettings::SetCurrentLcid(lcid);
    if (DateRulesReloader())
        DateRulesReloader()(lcid);
    if (SsnRulesLocaleSetter())
        SsnRulesLocaleSetter()(lcid);
}

bool TQtTextTable::LoadTable(const QString& fileName)
{
    // Cleared first, so a failed load leaves an empty table rather than the previous one.
    m_texts.clear();
    QFile file(fileName);
    if (file.size() > kMaxTableBytes || !file.open(QIODevice::ReadOnly))
        return false;
    // The read is capped as well, so a file that grows after the size check still cannot exceed
    // the limit.
    const QStringList lines = QString::fromUtf8(file.read(kMaxTableBytes)).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty())
            continue;
        // The context is taken as written; only the two texts are unescaped. An empty translation
        // is stored as a null string, which Qt treats as not translated.
        m_texts.insert(Key(fields[0], Unescape(fields[1])), Unescape(fields[2]));
    }
    return !m_texts.isEmpty();
}

// A null result makes Qt ask the translator installed before this one. Disambiguation and plural
// count play no part in the lookup.
QString TQtTextTable::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return QString();
    return m_texts.value(Key(QString::fromUtf8(context), QString::fromUtf8(sourceText)));
}

// The separator keeps pairs apart that would otherwise join to the same key, such as "ab" + "c"
// and "a" + "bc".
QString TQtTextTable::Key(const QString& context, const QString& source)
{
    return context + QChar(0x1f) + source;
}

QString TLocalizationUtils::QtTextTableFileName(int lcid)
{
    return lcid == vn::kLcidNorwegian ? vn::ProgramDir() + QStringLiteral("/translations/qtbase_nb.txt") : QString();
}

bool TLocalizationUtils::InstallQtTranslation(int lcid)
{
    // Qt keeps bare pointers to installed translators, so this list owns them and must outlive
    // their use; they are removed from Qt before being destroyed.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    // Qt's own widgets (the calendar's month names, the file dialog's dates) speak the program's
    // language whatever the system's locale; amounts and dates of the program's own texts go
    // through the format settings and do not depend on this.
    QLocale::setDefault(lcid == vn::kLcidNorwegian ? QLocale(QLocale::NorwegianBokmal, QLocale::Norway)
                        : lcid == vn::kLcidSwedish ? QLocale(QLocale::Swedish, QLocale::Sweden)
                                                   : QLocale(QLocale::English, QLocale::UnitedStates));
    // The system ships no Bokmål catalogue of Qt's base texts: Nynorsk is the ground, and the
    // program's own Bokmål table, installed last and so asked first, covers what the user sees.
    QString catalogue;
    if (lcid == vn::kLcidNorwegian)
        catalogue = QStringLiteral("qtbase_nn");
    else if (lcid == vn::kLcidSwedish)
        catalogue = QStringLiteral("qtbase_sv");
    // English ends here with false: the earlier translators are gone and Qt falls back to its
    // built-in English texts.
    if (catalogue.isEmpty() || !QCoreApplication::instance())
        return false;
    auto system = std::make_unique<QTranslator>();
    if (system->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(system.get()))
        installed.push_back(std::move(system));
    const QString tableFile = QtTextTableFileName(lcid);
    auto table = std::make_unique<TQtTextTable>();
    // Swedish has no table file name, so it takes neither branch and logs nothing.
    if (!tableFile.isEmpty() && table->LoadTable(tableFile)) {
        if (QCoreApplication::installTranslator(table.get()))
            installed.push_back(std::move(table));
    } else if (!tableFile.isEmpty()) {
        vn::LogLine(QStringLiteral("InstallQtTranslation: ") + tableFile
                    + QStringLiteral(" could not be read (missing, over 1 MB or without texts); Qt's texts stay Nynorsk."));
    }
    return !installed.empty();
}

// Registering does not call the function; it first hears of a language at the next SelectLanguage.
// An empty function switches the notification off.
void SetDateRulesReloader(std::function<void(int lcid)> reload)
{
    DateRulesReloader() = std::move(reload);
}

void SetSsnRulesLocaleSetter(std::function<void(int lcid)> setLocale)
{
    SsnRulesLocaleSetter() = std::move(setLocale);
}
