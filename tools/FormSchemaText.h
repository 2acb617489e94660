#pragma once

#include <QString>
#include <vector>

// The schema of one form folder: a "form" block in the core's schema syntax.
struct TFormSchemaText
{
    QString File;
    QString Id;
    QString Text;
};

// The core's schema of all the forms, with every built-in attribute a form leaves out written out
// with the number the core would give it, so that the core never numbers one itself and page
// layouts can rely on the numbers. Errors name the form's file and line.
QString WriteSchemaWithBuiltins(const std::vector<TFormSchemaText>& forms);
