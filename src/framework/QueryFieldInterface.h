#pragma once

#include "framework/DataApi.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A section of an older word-processor template being repeated: its name and the repetition the
// compiler is at.
struct TSectionScope
{
    TSectionScope(const QString& name, std::uint16_t value) : Name(name), Value(value) {}
    QString Name;
    std::uint16_t Value = 0;
};
// The scopes of the enclosing repeated sections, innermost last.
using TSectionScopeList = std::vector<TSectionScope>;

// What the template compiler of older word-processor templates asks about the document's values:
// the texts of the bracketed query fields and how often each section repeats. The compiler does not
// know where the values come from; the application object makes the interface that answers.
class TProtoQfIdInterFace
{
public:
    // Captures the format settings' thousands and decimal separators as they are now.
    TProtoQfIdInterFace();
    virtual ~TProtoQfIdInterFace();

    // Choose the form that answers: the instance of the root (-1 the current one) whose document id
    // or VLM id is the id. False when there is none.
    virtual bool SelectByDocumentId(int rootId, int documentId) = 0;
    virtual bool SelectByVlmId(int rootId, int id) = 0;
    virtual bool Prepare() = 0;
    virtual void Finish() = 0;
    // The text of a bracketed field id within the scopes; none when the field is not there.
    virtual std::optional<QString> FieldText(const TSectionScopeList* scopes, const QString& id, int unused) = 0;
    // The text of the field in one repetition of a section.
    virtual std::optional<QString> FieldTextAt(int unused, const QString& id, int repetition) = 0;
    virtual int ListItemCount(const QString& id) = 0;
    virtual int FieldWidth(const QString& id) = 0;
    virtual bool IsSectionField(const QString& id) = 0;
    // How often the section repeats within the scopes.
    virtual int SectionCount(const TSectionScopeList* scopes, const QString& id) = 0;
    virtual bool HasSection(const TSectionScopeList* scopes, const QString& id, int unused) = 0;
    virtual bool DataKindIs21(const QString& id) = 0;

    QChar ThousandSeparator() const { return m_thousandSeparator; }
    QChar DecimalSeparator() const { return m_decimalSeparator; }
    // 36 bytes; the last 20 hold the path of the form that answers.
    const std::array<std::uint8_t, 36>& Selection() const { return m_selection; }
    TValuePath BasePath() const;

protected:
    void SetBasePath(const TValuePath& path);
    // No form answers until one is selected.
    void ClearSelection();

private:
    QChar m_thousandSeparator;
    QChar m_decimalSeparator;
    std::array<std::uint8_t, 36> m_selection{};
};
