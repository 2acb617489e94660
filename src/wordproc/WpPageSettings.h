#pragma once

#include <QString>
#include <QStringList>
#include <array>

class QIODevice;

// What a word-processor document prints in its page headers and footers: the page number, a
// text logo of up to four lines, a title and a graphic logo at the top and at the bottom. Each
// object reads its choices from the program settings (section "WpTextLogo"), from tagged lines,
// and from and to the document's binary streams; the printing editor reads the fields.

extern const QString kWpTextLogoSection; // "WpTextLogo"

class TZolPageNo
{
public:
    quint8 UsePageNumber = 1;
    qint16 FirstPage = 1;
    quint8 OnFirstPage = 0;
    quint8 TopPosition = 0;
    quint8 Alignment = 1;
    qint16 TabPos = 160;
    QString Format = QStringLiteral("#(%)");

    void LoadSettings();
    void SaveToStream(QIODevice& stream) const;
    // Raises EInOutError when the stream ends early.
    void LoadFromStream(QIODevice& stream);
    // A number that does not convert raises EConvertError.
    void LoadFromTagList(const QStringList& lines);
};

// The fields the text logo, the title and the graphic logos share.
class TZolLogoPlacement
{
public:
    quint8 OnFirstPage = 0;
    quint8 OnFollowingPages = 0;
    quint8 TopPosition = 0;
    quint8 Alignment = 0;
    qint16 TabPos = 0;

    bool IsActive() const { return OnFirstPage != 0 || OnFollowingPages != 0; }

protected:
    // Reads the five keys named prefix + "OnFirstPage", "OnFollowingPages", "TopPosition",
    // "Alignment" and "TabPos".
    void LoadPlacementSettings(const QString& prefix);
    // True when the tag was one of the placement tags.
    bool ReadPlacementTag(const QString& tag, const QString& value);
    void WritePlacement(QIODevice& stream) const;
    void ReadPlacement(QIODevice& stream);
};

class TZolTextLogo : public TZolLogoPlacement
{
public:
    static constexpr int kLineLength = 50;
    TZolTextLogo();

    QString GetTextLine(int index) const;
    void SetTextLine(int index, const QString& text);

    void LoadSettings();
    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
    // A number that does not convert ends the reading of the lines with message 1249; the settings
    // are read all the same.
    void LoadFromTagList(const QStringList& lines);

    // The installation's owner details, which new logos start with; empty until the application
    // sets them.
    static void SetDefaultLines(const QStringList& lines);

private:
    std::array<QString, 4> m_lines;
};

class TZolTitle : public TZolLogoPlacement
{
public:
    static constexpr int kTitleLength = 40;
    QString TitleText;

    void LoadSettings();
    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
    void LoadFromTagList(const QStringList& lines);
};

class TZolGraphicLogo : public TZolLogoPlacement
{
public:
    virtual ~TZolGraphicLogo() = default;
    QString FilePath;
    quint8 Lead = 1;

    virtual void LoadSettings();
    void SaveSettings() const;
    // The file path is not part of the binary form.
    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
    void LoadFromTagList(const QStringList& lines);

protected:
    explicit TZolGraphicLogo(const QString& keyPrefix) : m_keyPrefix(keyPrefix) {}

private:
    QString m_keyPrefix;
};

class TZolGraphicLogoHeader : public TZolGraphicLogo
{
public:
    TZolGraphicLogoHeader() : TZolGraphicLogo(QStringLiteral("GH")) {}
};

class TZolGraphicLogoFooter : public TZolGraphicLogo
{
public:
    TZolGraphicLogoFooter() : TZolGraphicLogo(QStringLiteral("GF")) {}
};
