#pragma once

#include "System/Base/XmlObject.h"

#include <QString>
#include <QStringList>

// Altinn answers faults and receipts with texts of its own; the translation table rewrites them
// into the user's wording. Each entry pairs a pattern (literal text, "*" for any text, "[Name]"
// placeholders that capture text) with a replacement that reuses the captures. Exception entries
// serve fault texts, message entries receipt lines; the first matching entry wins. A ".dat" file
// is a zip holding "AltinnTranslations.xml"; any other file is plain XML.

enum TAltinnTranslationMessageKind { tekPlain, tekFieldRef };

class TAltinnTranslationBaseMessageXml : public TXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject&) const override { return false; }
    const QString& Msg() const { return m_msg; }
    void SetMsg(const QString& value) { m_msg = value; }
    const QString& Trans() const { return m_trans; }
    void SetTrans(const QString& value) { m_trans = value; }
    const QString& Solution() const { return m_solution; }
    void SetSolution(const QString& value) { m_solution = value; }

private:
    QString m_msg, m_trans, m_solution;
};

class TAltinnTranslationExceptionXml : public TAltinnTranslationBaseMessageXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("AltinnTranslation:Exception"); }
};

class TAltinnTranslationMessageXml : public TAltinnTranslationBaseMessageXml
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("AltinnTranslation:Message"); }
    TAltinnTranslationMessageKind Kind() const { return m_kind; }
    void SetKind(TAltinnTranslationMessageKind value) { m_kind = value; }

private:
    TAltinnTranslationMessageKind m_kind = tekPlain;
};

class TAltinnTranslationsXml : public TXmlObject
{
    VN_REFLECTABLE
    bool CanContain(const TXmlObject& child) const override;
    void LoadFromFile(const QString& fileName) override;
    void SaveToFile(const QString& fileName) override;

    int ExceptionCount() const;
    TAltinnTranslationExceptionXml* Exception(int index) const;
    int MessageCount() const;
    TAltinnTranslationMessageXml* Message(int index) const;
};

class TAltinnTranslation
{
public:
    TAltinnTranslation() = delete;

    // Whether the text matches the pattern (case ignored; text after the last literal allowed);
    // on a match `captures` (cleared first) gets a "[Name]=value" line per placeholder.
    static bool MatchPattern(const QString& text, const QString& pattern, QStringList* captures = nullptr);
    // The template with every occurrence of each captured placeholder replaced by its value.
    static QString FillTemplate(const QString& templ, const QStringList& captures);
    // With the table the manager holds; without one nothing matches and the text stays.
    static bool TranslateException(const QString& text, QString& result);
    // A field-reference entry also points `path` at the field the message concerns.
    static bool TranslateMessage(const QString& text, QString& result, QString& path);
};

// The translation table the Altinn manager holds; null until it loads one. Not owned.
TAltinnTranslationsXml* AltinnTranslations();
void SetAltinnTranslations(TAltinnTranslationsXml* translations);

void RegisterAltinnTranslationXmlClasses();
