#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <vector>

// Typed reads and writes of single engine values at an address, and the texts of the engine's
// lists, tuples and instance ranges.

// Instance numbers in ascending order, each once.
class TDuzoInstanceList
{
public:
    void Add(int number);
    int Count() const { return int(m_items.size()); }
    int Item(int index) const { return m_items.at(size_t(index)); }

private:
    std::vector<int> m_items;
};

// The alternatives of a "Requires" text: groups of form ids (without their "B").
class TRequiredFormList
{
public:
    TRequiredFormList() = default;
    explicit TRequiredFormList(const QString& text);
    int Count() const { return int(m_groups.size()); }
    int GroupCount(int group) const { return group >= 0 && group < Count() ? int(m_groups[group].size()) : 0; }
    // The empty text when either index is out of range.
    QString Item(int group, int index) const;

private:
    QList<QStringList> m_groups;
};

// Readers: command 301; the value named in the comment, else (and when the command fails) the
// default.
std::unique_ptr<TBinMsgArgObj> QueryDuzoValue(const IDuzoAddress& address); // none on failure
qint32 GetDuzoInteger(const IDuzoAddress& address);       // Integer, else 0
double GetDuzoFloat(const IDuzoAddress& address);         // Double, else 0
QString GetDuzoString(const IDuzoAddress& address);       // String, else empty
QString GetDuzoEncodedText(const IDuzoAddress& address);  // Encoded as stored, else empty
QString GetDuzoDecodedText(const IDuzoAddress& address);  // Encoded decoded, else empty
double GetDuzoDate(const IDuzoAddress& address);          // an encoded plain date as TDateTime, else 0
bool IsDuzoTrue(const IDuzoAddress& address);
bool IsDuzoValueLocked(const IDuzoAddress& address);
bool IsDuzoValueUnset(const IDuzoAddress& address);       // Nothing or Undefined
bool IsDuzoValueUndefined(const IDuzoAddress& address);
bool IsDuzoValueEmpty(const IDuzoAddress& address);       // true also when the read fails
// Whether a parameter's value counts as empty, by its value type.
bool IsDuzoParamEmpty(const TBinParamObj& param);

// The value as text by the address's field type; display texts use the user's number and date
// formats. Non-breaking spaces become blanks. Empty when the read fails.
QString GetDuzoValueText(const IDuzoAddress& address, bool display);
// A read value as text by field type, as GetDuzoValueText gives it.
QString DuzoParamText(const TBinParamObj& value, int fieldType, bool display);
// 2 whole numbers, 3 decimal numbers, 1 texts, 0 everything else (by field type).
int GetDuzoValueClass(const IDuzoAddress& address);

// Writers: command 317 (321 for SetDuzoLocked); the command's success.
bool SetDuzoInteger(const IDuzoAddress& address, qint32 value);
bool SetDuzoFloat(const IDuzoAddress& address, double value);
bool SetDuzoBoolean(const IDuzoAddress& address, bool value);
bool SetDuzoString(const IDuzoAddress& address, const QString& text);
bool SetDuzoNothing(const IDuzoAddress& address);
bool SetDuzoDate(const IDuzoAddress& address, const QDate& date);
bool SetDuzoEncodedDate(const IDuzoAddress& address, const QString& text);
bool SetDuzoEncodedString(const IDuzoAddress& address, const QString& text);
bool SetDuzoLocked(const IDuzoAddress& address, bool locked);
bool SetDuzoValueText(const IDuzoAddress& address, const QString& text);

// Text helpers.
QString StripSquareBrackets(const QString& text);
void ParseInstanceRange(const QString& text, TDuzoInstanceList& list, bool sixteenBit);
QString FormatInstanceRange(const TDuzoInstanceList& list);
QString NormalizeInstanceRange(const QString& text);
void SplitDuzoList(QStringList& list, const QString& text, bool unquote, bool nothingAsEmpty);
void SplitDuzoTuple(QStringList& list, const QString& text, bool unquote, bool nothingAsEmpty);
std::unique_ptr<QStringList> NewSplitDuzoList(const QString& text, bool unquote, bool nothingAsEmpty);
std::unique_ptr<QStringList> NewSplitDuzoTuple(const QString& text, bool unquote, bool nothingAsEmpty);
