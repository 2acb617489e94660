#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace shelltest {

// A home folder as a new user's: empty, no Documents folder, the program's own default folders
// not made yet. The former home comes back when it goes.
class FreshHome
{
public:
    FreshHome()
    {
        for (const char* name : kNames)
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".local/share"))));
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    ~FreshHome()
    {
        for (const Saved& saved : m_saved) {
            if (saved.Set)
                qputenv(saved.Name, saved.Value);
            else
                qunsetenv(saved.Name);
        }
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    QString Path(const QString& relative = QString()) const
    {
        return relative.isEmpty() ? m_home.path() : m_home.filePath(relative);
    }

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"};
    struct Saved
    {
        const char* Name;
        QByteArray Value;
        bool Set;
    };
    QTemporaryDir m_home;
    std::vector<Saved> m_saved;
};

} // namespace shelltest
