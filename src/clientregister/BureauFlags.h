#pragma once

#include "System/Base/DateTimeValue.h"
#include "System/Base/EventObserver.h"

#include <QString>
#include <functional>

// Handlers of one Boolean value that are told only when the value changes.
class TBooleanObserverList : public TEventObserver<bool>
{
public:
    explicit TBooleanObserverList(bool initial) : m_value(initial) {}
    bool Value() const { return m_value; }
    void SetValue(bool value);

private:
    bool m_value;
};

// Whether the bureau server is to be used on this machine and whether it is connected, each with
// a per-user switch that turns it off. The machine-wide flag is read once; the switches are read
// from the user's registry whenever they are asked.
class TBureauFlagManager
{
public:
    TBureauFlagManager();

    TBooleanObserverList& ConnectedObservers() { return m_connectedObservers; }
    TBooleanObserverList& UsedObservers() { return m_usedObservers; }

    bool GetIsBureauUsed() const;
    bool GetIsBureauConnected() const;
    // Called by the bureau back-end when it connects or goes away.
    void SetIsBureauConnected(bool value);

    bool GetShutOffIsBureauUsed() const;
    bool GetShutOffIsBureauConnected() const;
    // Turning the use off also turns the connection off.
    void SetShutOffIsBureauUsed(bool value);
    void SetShutOffIsBureauConnected(bool value);

    // May change what the readers get; nothing installs them in this program.
    std::function<void(bool& value)> OnGetConnected;
    std::function<void(bool& value)> OnGetUsed;

private:
    bool m_effectiveUsed = false;
    bool m_effectiveConnected = false;
    bool m_storedConnected = false;
    bool m_storedUsed = false;
    TBooleanObserverList m_connectedObservers{false};
    TBooleanObserverList m_usedObservers{false};
};

TBureauFlagManager& BureauFlagManager();
bool IsBureauUsed();
bool IsBureauConnected();

// The folder of files checked out of the register: the special folder (0 is the desktop) followed
// by "Utcheckade filer" and a separator. With `create` the folder is made first.
QString GetCheckedOutFolder(int csidl, bool create);
bool IsInCheckedOutFolder(const QString& path, int csidl);

// Period keys: start and end dates as "yyyy-mm-dd" joined by "-".
void SplitPeriodKey(const QString& key, TDateTime& start, TDateTime& end);
// Empty when either date is 0.
QString MakePeriodKey(TDateTime start, TDateTime end);
// Whether the key's start date lies within from .. to (0 leaves that side open).
bool IsInPeriod(const QString& key, TDateTime from, TDateTime to);
// The year after the key's end date; 0 for an empty key.
int GetYearAfterPeriod(const QString& key);

class TPeriodDescriptionHelper
{
public:
    // "yymmdd-YYMMDD" of a 21-character key; empty for any other text.
    static QString Describe(const QString& key);
};

class TVorakUtils
{
public:
    static bool IsVersionAtLeast(int requiredMajor, int requiredMinor, int requiredBuild, int major, int minor,
                                 int build);
    // The local-file and COM back-ends are never offered in this program.
    static bool IsNetworkRegisterEnabled() { return false; }
    // The back-end kind last connected (settings "RoderuZodurido"/"ServerState").
    static int GetServerState();
    static void SetServerState(unsigned char kind);
};
bool IsNetworkRegisterEnabled();
