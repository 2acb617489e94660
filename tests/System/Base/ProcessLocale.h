#pragma once

#include <QByteArray>
#include <QLocale>
#include <clocale>

namespace vntest {

// Switches the process locale (environment, C library and Qt's default locale) for one test row
// and restores it afterwards, so a row can show that a result does not depend on it.
class ProcessLocale
{
public:
    explicit ProcessLocale(const QByteArray& name)
        : m_lang(qgetenv("LANG")), m_lcAll(qgetenv("LC_ALL")), m_qtDefault(QLocale())
    {
        qputenv("LANG", name);
        qputenv("LC_ALL", name);
        std::setlocale(LC_ALL, "");
        QLocale::setDefault(QLocale(QString::fromLatin1(name.left(name.indexOf('.')))));
    }
    ~ProcessLocale()
    {
        qputenv("LANG", m_lang);
        qputenv("LC_ALL", m_lcAll);
        std::setlocale(LC_ALL, "");
        QLocale::setDefault(m_qtDefault);
    }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

private:
    QByteArray m_lang;
    QByteArray m_lcAll;
    QLocale m_qtDefault;
};

} // namespace vntest
