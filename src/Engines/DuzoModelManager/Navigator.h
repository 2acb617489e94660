#pragma once

#include "Engines/DuzoModelManager/DuzoControl.h"

#include <functional>
#include <memory>
#include <vector>

// One control of the shown page that can take the field focus, as its last SetNavigateInfo said.
struct TSelectableObj
{
    bool Excluded = false; // a panel: it encloses fields but is never reached itself
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int FieldNo = 0;
    int EnterOrder = 0;
    int RowGroup = 0;
    int Column = 0;
    bool TabStop = false;
    bool Disabled = false;
    IDuzoControl* Control = nullptr;
    int IsDefault = 0;
    int CommandNo = 0;
    bool ForceSelectable = false;
    TSelectableObj* Parent = nullptr;
};

// The answer of a search: the field and its control, 0 and null when nothing was found.
struct TNavigateTarget
{
    int FieldNo = 0;
    IDuzoControl* Control = nullptr;
    explicit operator bool() const { return Control != nullptr || FieldNo != 0; }
};

// Keyboard movement between the fields of one page. The controls keep the entries current through
// owner command 4; the navigator never looks at the page itself, so it stays free of widgets.
class TNavigator
{
public:
    TNavigator();

    // The control kind (its Tag) of a control; the view installs it. Panels are excluded from
    // navigation, push buttons stay unreachable in browse mode.
    std::function<int(IDuzoControl*)> ControlKind;
    // Sounds the system beep; the view installs it.
    std::function<void()> Beep;

    void SetNavigateInfo(const TSetNavigateInfoParam& param);
    void Clear();

    IDuzoControl* GetControl(int field) const;
    bool IsSelectableField(int field) const;

    TNavigateTarget FindNext(int field, bool forward, bool wrap, bool byTab) const;
    TNavigateTarget FindVertical(int field, int delta) const;
    TNavigateTarget FindHorizontal(int field, bool toLeft) const;
    TNavigateTarget FindFirst() const;
    TNavigateTarget FindEdge(bool top) const;

    IDuzoControl* GetDefaultControl() const;
    IDuzoControl* FindByCommand(int command) const;

    void RefreshAll();
    void ToggleBrowseMode();
    void ToggleIdentMode();

    bool UseTabStops() const { return m_useTabStops; }
    void SetUseTabStops(bool value) { m_useTabStops = value; }
    bool BrowseMode() const { return m_browseMode; }
    bool IdentMode() const { return m_identMode; }
    int Count() const { return int(m_list.size()); }

private:
    bool IsSelectable(const TSelectableObj& entry) const;
    TSelectableObj* FindEntry(int field) const;
    const TSelectableObj* Step(int key, bool tabRule, bool forward) const;
    bool Insert(std::unique_ptr<TSelectableObj> entry);

    std::vector<std::unique_ptr<TSelectableObj>> m_list; // kept in enter order
    bool m_identMode = false;
    bool m_browseMode = false;
    bool m_useTabStops = false;
};
