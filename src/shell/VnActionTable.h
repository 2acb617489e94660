#pragma once

#include <QString>
#include <span>

// The kinds of action the table makes.
enum class TVnActionKind { Plain, ExtraString, Form };

// One action of the resource data module as the program defines it. Texts are UTF-8; shortcuts
// are key sequences in portable form, several joined by "|". Handler names tie the action to the
// Execute and Update handlers attached by name (empty: none).
struct TVnActionDef
{
    const char* Category;
    const char* Name;
    const char* Caption;
    const char* Shortcuts = "";
    int Image = -1;
    const char* Hint = "";
    const char* ExecuteHandler = "";
    const char* UpdateHandler = "";
    int Tag = 0;
    bool Visible = true;
    bool Checkable = false;
    TVnActionKind Kind = TVnActionKind::Plain;
    // The help topic of an extra-string action, the form id of a form action.
    const char* Extra = "";
    int Instance = 0;
};

// The actions of the main list, in the order of their categories.
std::span<const TVnActionDef> MainActionTable();
// The actions used while a modal monitor runs.
std::span<const TVnActionDef> ModalActionTable();
