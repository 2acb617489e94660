#pragma once

#include "platform/Exception.h"

#include <QHash>
#include <QTranslator>
#include <QString>
#include <functional>

// Failures of the language selection.
VN_DECLARE_EXCEPTION(EZOLLanguageException, Exception);

// Language and locale ids: MakeLangId(primary, sub) = sub << 10 | primary (primary 0..255),
// MakeLcid(language id, sort id) = sort id << 16 | language id.
int MakeLangId(int primary, int sub);
int MakeLcid(int languageId, int sortId);

// A language module: the translations of the program's own texts for one language, in the file
// named after the program with the language abbreviation as extension ("vantrel.NOR"). The file
// is UTF-8 text; its first line is "TKLANGCRC32" and the checksum of the program texts it was
// made for (8 hexadecimal digits), then one "source<TAB>translation" pair a line ("\t", "\n",
// "\r" and "\\" as escapes).
class TLanguageModule
{
public:
    // Reads a module; raises EZOLLanguageException when it cannot be read or was made for other
    // program texts ("Translationfile %s is older than %s").
    static TLanguageModule Load(const QString& fileName, const QString& programFileName);

    QString Translate(const QString& source) const { return m_texts.value(source, source); }
    const QString& FileName() const { return m_fileName; }

private:
    QString m_fileName;
    QHash<QString, QString> m_texts;
};

// The program's texts that a language module may replace, and the checksum over them that a
// module must carry.
const QStringList& ProgramTexts();
quint32 ProgramTextsChecksum();

// One of the program's own texts in the selected language (the text itself without a module).
QString LangText(const QString& source);

// Language selection, message language and locale formats.
class TLocalizationUtils
{
public:
    // Selects the program language: loads the language module (not for 1033 unless forced),
    // stores the language in the global data, switches the number and date formats and tells the
    // date rules and the personal-number rules. Errors are shown as plain messages.
    static void SelectLanguage(int lcid, bool force);
    // The three-letter abbreviation that names the language files of a locale ("NOR" for 1044);
    // empty for a locale the program does not know.
    static QString LanguageAbbreviation(int lcid);
    // The language module file of a locale: the program file with the abbreviation as extension.
    static QString LanguageModuleFileName(int lcid);
    // Drops the loaded module; the program's own texts are used again.
    static void UnloadLanguageModule();
    // Qt's own texts (standard buttons, file and print dialogs, the context menus of text fields)
    // in the language of the locale, from the system's Qt translations and, for Norwegian, the
    // program's Bokmål table; English where none is installed. Qt's default locale follows the
    // language. True when a translation was loaded.
    static bool InstallQtTranslation(int lcid);
    // The program's own table of Qt's texts for the language; empty when it has none.
    static QString QtTextTableFileName(int lcid);
};

// Qt's texts from a table file of the program folder: per line Qt's context, its English text and
// the translation, separated by tabs (escaped as in a language module); lines starting with "#" are
// comments. Texts the table lacks are left to the translators installed before it.
class TQtTextTable : public QTranslator
{
public:
    // False when the file cannot be read, is larger than 1 MB or holds no text.
    bool LoadTable(const QString& fileName);
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    static constexpr qint64 kMaxTableBytes = 1024 * 1024;
    static QString Key(const QString& context, const QString& source);
    QHash<QString, QString> m_texts;
};

// Services outside this library that follow the program language; the date rules and the
// client register's personal-number rules register here at start-up.
void SetDateRulesReloader(std::function<void(int lcid)> reload);
void SetSsnRulesLocaleSetter(std::function<void(int lcid)> setLocale);
