/*
 * Collects typed items in order and renders them as two parallel texts, one of values and one of
 * type names. The methods that add plain values turn their argument into text at once and pass it
 * to Add, which stores one entry in m_items and returns the builder so that calls can be chained.
 * A nested tuple is kept as a shared pointer instead and is rendered only when a getter runs, so
 * later changes to it still show.
 */
#include "Engines/DuzoApi/DuzoTupleBuilder.h"

#include "Engines/DuzoApi/DuzoValueTexts.h"

#include <QStringList>

ITupleBuilder& TTupleBuilder::Add(const QString& text, const QString& typeName, quint8 state)
{
    // The state wins over the text but not over the type name: an integer added with tisNothing
    // shows as Nothing and is still listed as INTEGER.
    const QString shown = state == tisNothing ? NothingText : state == tisUndefined ? UndefinedText : text;
    m_items.push_back({shown, nullptr, typeName});
    return *this;
}

ITupleBuilder& TTupleBuilder::Clear()
{
    m_items.clear();
    return *this;
}

ITupleBuilder& TTupleBuilder::AddString(const QString& text, bool escape, quint8 state)
{
    QString body = text;
    if (escape) {
        // Backslashes go first; in the other order the ones put before the quotes would be doubled
        // too.
        body.replace(u'\\', QLatin1String("\\\\"));
        body.replace(u'"', QLatin1String("\\\""));
    }
    return Add(u'"' + body + u'"', QStringLiteral("STRING"), state);
}

ITupleBuilder& TTupleBuilder::AddInteger(qint32 value, quint8 state)
{
    return Add(QString::number(value), QStringLiteral("INTEGER"), state);
}

ITupleBuilder& TTupleBuilder::AddAmount(qint32 value, quint8 state)
{
    return Add(QString::number(value), QStringLiteral("AMOUNT"), state);
}

ITupleBuilder& TTupleBuilder::AddDouble(double value, quint8 state)
{
    return Add(DuzoFloatToStr(value), QStringLiteral("DOUBLE"), state);
}

ITupleBuilder& TTupleBuilder::AddBoolean(bool value, quint8 state)
{
    return Add(BoolText(value), QStringLiteral("BOOLEAN"), state);
}

ITupleBuilder& TTupleBuilder::AddCurrency(qint64 scaledValue, quint8 state)
{
    // 12500 ten-thousandths give "1.25".
    return Add(DuzoFloatToStr(double(scaledValue) / 10000), QStringLiteral("CURRENCY"), state);
}

ITupleBuilder& TTupleBuilder::AddEnclNo(quint16 value, quint8 state)
{
    return Add(QString::number(value), QStringLiteral("ENCLNO"), state);
}

ITupleBuilder& TTupleBuilder::AddDate(TDateTime value, quint8 state)
{
    // The time of day is dropped before encoding: 2.75 gives "<<1900-1-1>>".
    return Add(EncodeDuzoDate(DuzoDateTimeToDate(value), 0), QStringLiteral("DATE"), state);
}

ITupleBuilder& TTupleBuilder::AddEncoded(const QString& text, quint8 state)
{
    return Add(text, QStringLiteral("ENCODED"), state);
}

ITupleBuilder& TTupleBuilder::AddTuple(const ITupleBuilderPtr& value)
{
    // A set Tuple pointer is what marks an item as nested; its own Text and TypeName stay empty
    // because the getters ask the inner builder.
    m_items.push_back({QString(), value, QString()});
    return *this;
}

ITupleBuilder& TTupleBuilder::AddShare(double value, quint8 state)
{
    return Add(DuzoFloatToStr(value), QStringLiteral("SHARE"), state);
}

ITupleBuilder& TTupleBuilder::AddInstanceNo(qint32 value, quint8 state)
{
    return Add(QString::number(value), QStringLiteral("INSTANCENO"), state);
}

ITupleBuilder& TTupleBuilder::AddValue(const QString& text, const QString& typeName, quint8 state)
{
    return Add(text, typeName, state);
}

ITupleBuilder& TTupleBuilder::AddPercent(double value, quint8 state)
{
    return Add(DuzoFloatToStr(value), QStringLiteral("PERCENT"), state);
}

ITupleBuilder& TTupleBuilder::AddNothing(const QString& typeName, quint8 state)
{
    return Add(NothingText, typeName, state);
}

ITupleBuilder& TTupleBuilder::AddSsn(const QString& text, quint8 state)
{
    return Add(EncloseEncoded(text), QStringLiteral("SSN"), state);
}

QString TTupleBuilder::GetValueText() const
{
    QStringList texts;
    // Nested tuples recurse and bring their own parentheses, as in "(1, (True, 0.25))"; a builder
    // without items gives "()".
    for (const TItemValue& item : m_items)
        texts << (item.Tuple ? item.Tuple->GetValueText() : item.Text);
    return u'(' + texts.join(QLatin1String(", ")) + u')';
}

QString TTupleBuilder::GetTypeText() const
{
    QStringList names;
    for (const TItemValue& item : m_items)
        names << (item.Tuple ? item.Tuple->GetTypeText() : item.TypeName);
    return u'(' + names.join(QLatin1String(", ")) + u')';
}
