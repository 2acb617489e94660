#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The metadata of a document container: a "Name=Value" list kept in the archive comment, so that
// it can be read without unpacking the archive. Names compare without regard to case; values
// never hold the characters 0, 10 or 13. Dates are text "YYYY-MM-DD HH:MM" (the date alone at
// exactly midnight).
class TStorageMetaData
{
public:
    // "ZolEnvironment" = "win32", "Created" and "LastModified" = now; not modified.
    TStorageMetaData();

    // Copies the list and the modified flag; nothing for nullptr.
    void Assign(const TStorageMetaData* source);

    // Empty when absent.
    QString GetMetaData(const QString& name) const;
    // Raises Exception for a value holding the character 0, 10 or 13 (the list is unchanged); the
    // empty value removes the name. Marks the metadata modified.
    void SetMetaData(const QString& name, const QString& value);

    QString GetDescription() const { return GetMetaData(QStringLiteral("Description")); }
    void SetDescription(const QString& value) { SetMetaData(QStringLiteral("Description"), value); }
    QString GetPassword() const { return GetMetaData(QStringLiteral("Password")); }
    void SetPassword(const QString& value) { SetMetaData(QStringLiteral("Password"), value); }
    // 0 for a value that cannot be read.
    TDateTime GetCreated() const { return ParseDateTimeText(GetMetaData(QStringLiteral("Created"))); }
    void SetCreated(TDateTime value) { SetMetaData(QStringLiteral("Created"), FormatDateTimeText(value)); }
    TDateTime GetLastModified() const { return ParseDateTimeText(GetMetaData(QStringLiteral("LastModified"))); }
    void SetLastModified(TDateTime value) { SetMetaData(QStringLiteral("LastModified"), FormatDateTimeText(value)); }
    void SetZolEnvironment(const QString& value) { SetMetaData(QStringLiteral("ZolEnvironment"), value); }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // The list in order.
    int Count() const { return static_cast<int>(m_values.size()); }
    const QString& NameAt(int index) const { return m_values.at(static_cast<size_t>(index)).first; }
    const QString& ValueAt(int index) const { return m_values.at(static_cast<size_t>(index)).second; }
    // Each line "Name=Value" followed by CR LF.
    QString Text() const;

    // Text() in the scrambled hex form of the archive comment.
    QString SaveToText() const;
    // The archive comment holds at most 65535 characters, 2 x (8 + the text's bytes) in hex: the
    // most bytes Text() may take.
    static constexpr int kMaxTextBytes = 32759;
    // The bytes Text() takes in the comment, and those one more "Name=Value" line would add.
    int TextBytes() const;
    static int LineBytes(const QString& name, const QString& value);
    // Replaces the list with the lines of DecodeComment (comment). Raises EStorageWrongFileFormat
    // for a hex comment whose stated length disagrees with its content.
    void LoadFromText(const QString& comment);

    static QString EncodeText(const QString& text);
    // All-hex text is decoded; any other text is taken unchanged.
    static QString DecodeComment(const QString& comment);

    // "YYYY-MM-DD HH:MM", or the date alone at midnight; empty for a value outside years 1..9999.
    static QString FormatDateTimeText(TDateTime value);
    // That form (seconds accepted); 0 when it cannot be read.
    static TDateTime ParseDateTimeText(const QString& text);

private:
    int IndexOf(const QString& name) const;

    std::vector<std::pair<QString, QString>> m_values;
    bool m_modified = false;
};

// The settings handed to the writers of one save.
class TWriteSettings
{
public:
    // 1 for an automatic save, else 0.
    int AutoSave() const { return m_autoSave; }
    void SetAutoSave(int mark) { m_autoSave = mark; }

    // Empty when absent; the empty value removes the name.
    QString GetSetting(const QString& name) const;
    void SetSetting(const QString& name, const QString& value);
    void Assign(const TWriteSettings& source);

private:
    int m_autoSave = 0;
    std::vector<std::pair<QString, QString>> m_values;
};
