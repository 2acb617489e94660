#pragma once

#include "platform/Reflect.h"

#include <QString>

#include <tuple>

// The descriptive properties a data field of a form page carries for the export formats and the
// field hint. They are stored with the page and take no part in drawing or editing, so every field
// kind keeps them in this one holder.
class TFieldExportProperties
{
public:
    QString FSHHint() const { return m_fshHint; }
    void SetFSHHint(const QString& v) { m_fshHint = v; }
    QString LongIdent() const { return m_longIdent; }
    void SetLongIdent(const QString& v) { m_longIdent = v; }
    QString Template() const { return m_template; }
    void SetTemplate(const QString& v) { m_template = v; }
    QString AltinnPath() const { return m_altinnPath; }
    void SetAltinnPath(const QString& v) { m_altinnPath = v; }
    bool QQField() const { return m_qqField; }
    void SetQQField(bool v) { m_qqField = v; }
    bool Lift() const { return m_lift; }
    void SetLift(bool v) { m_lift = v; }
    bool QExport() const { return m_qExport; }
    void SetQExport(bool v) { m_qExport = v; }

protected:
    void AssignExportProperties(const TFieldExportProperties& source) { *this = source; }

    QString m_fshHint;
    QString m_longIdent;
    QString m_template;
    QString m_altinnPath;
    bool m_qqField = false;
    bool m_lift = false;
    bool m_qExport = false;
};

// The hint property of field class T. Its accessors live in the holder, so the class is named.
template <class T>
void AddHintProperty(vn::ClassInfo& c)
{
    c.Add(vn::MakeProperty<T, QString, const QString&>("FSHHint", vn::PropKind::String, &T::FSHHint,
                                                       &T::SetFSHHint));
}

// The export properties of field class T that follow the hint, in their stored order.
template <class T>
void AddExportProperties(vn::ClassInfo& c)
{
    using vn::PropKind;
    for (auto [name, get, set] : {std::tuple{"LongIdent", &T::LongIdent, &T::SetLongIdent},
                                  {"Template", &T::Template, &T::SetTemplate},
                                  {"AltinnPath", &T::AltinnPath, &T::SetAltinnPath}})
        c.Add(vn::MakeProperty<T, QString, const QString&>(QString::fromLatin1(name), PropKind::String, get, set));
    for (auto [name, get, set] : {std::tuple{"QQField", &T::QQField, &T::SetQQField},
                                  {"Lift", &T::Lift, &T::SetLift},
                                  {"QExport", &T::QExport, &T::SetQExport}})
        c.Add(vn::MakeProperty<T, bool, bool>(QString::fromLatin1(name), PropKind::Boolean, get, set));
}
