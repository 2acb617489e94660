/*
 * Declares a string list that can be streamed and an invisible-by-default control that owns five
 * of them. The lists are created with the control and live exactly as long as it does, so the
 * pointers handed out are borrowed and never null.
 */
#pragma once

#include "Engines/DuzoModelManager/ui/PageControl.h"

#include <QStringList>

// A string list property of a page control, streamed as "<Name>.Strings" with its lines.
class TPageStrings : public vn::Reflectable, public vn::IStreamComponent
{
    VN_REFLECTABLE
public:
    // Sorting is fixed at construction; there is no setter for it, and SetLines is the only way to
    // replace the lines from outside.
    explicit TPageStrings(bool sorted = false) : m_sorted(sorted) {}

    const QStringList& Lines() const { return m_lines; }
    void SetLines(QStringList lines);

    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;
    bool ReadDefinedProperty(const QString& name, const vn::StreamValue& value) override;
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;

private:
    QStringList m_lines;
    bool m_sorted;
};

// Design data of a field group on a page: kept and copied, never shown or interpreted.
class TGroupCtrl : public TPageControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TGroupCtrl(QWidget* parent = nullptr);

    TPageStrings* Comment() const { return m_comment.get(); }
    TPageStrings* Fields() const { return m_fields.get(); }
    TPageStrings* Handler() const { return m_handler.get(); }
    TPageStrings* Attributes() const { return m_attributes.get(); }
    TPageStrings* Restrictions() const { return m_restrictions.get(); }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString& v) { m_ident = v; }
    QString GetIdent() const { return m_ident; }

    void Assign(const TGroupCtrl& source);

protected:
    // Left empty on purpose of the type: even when made visible, the control draws nothing of its
    // own.
    void PaintControl(QPainter&) override {}

private:
    std::unique_ptr<TPageStrings> m_comment = std::make_unique<TPageStrings>();
    // The one sorted list of the five; the others keep the order they were given.
    std::unique_ptr<TPageStrings> m_fields = std::make_unique<TPageStrings>(true);
    std::unique_ptr<TPageStrings> m_handler = std::make_unique<TPageStrings>();
    std::unique_ptr<TPageStrings> m_attributes = std::make_unique<TPageStrings>();
    std::unique_ptr<TPageStrings> m_restrictions = std::make_unique<TPageStrings>();
    QString m_ident;
};
