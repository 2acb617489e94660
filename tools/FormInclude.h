#pragma once

#include "FormSchemaText.h"

#include <QHash>
#include <vector>

// Replaces every "include" line of the forms' schemas by the body of the form it names, so that
// one form can carry the attributes, handlers and pages of others without a second copy of their
// definitions. The line reads
//     include <form id> pages <from>:<to> ... nodes <offset>
// and stands inside the form block. The included body comes with every node number raised by the
// offset, its pages renumbered as listed (every page of it must be listed), and the form words of
// every form this form includes ("BACQ") naming this form, their page words renumbered as that
// form's pages. An instance attribute or handler that the form declares itself, or that an earlier
// include brought, is left out: the form's own declaration stands in its place. Errors name the
// file.
void ExpandFormIncludes(std::vector<TFormSchemaText>& forms);

// The include lines of one form: the form each names and its pages' numbers in this form. A
// page of an included form that has a layout brings it, its addresses renumbered the same way,
// unless this form has a layout of its own for that page.
struct TFormInclude
{
    QString Id;
    QHash<int, int> Pages;
};
std::vector<TFormInclude> FormIncludes(const TFormSchemaText& form);
