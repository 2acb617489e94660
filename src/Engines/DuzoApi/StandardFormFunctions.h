#pragma once

#include <QString>

class TDuzoExternalParamAndResult;

// Handlers of the external functions that act on form instances and endless rows of the caller's
// root. Instances are never changed during the call: creation, deletion and renumbering are
// queued and run once the outermost engine command has returned.

void DeleteEndlessRowFunction(const QString& name, TDuzoExternalParamAndResult& call);
void EndlessAddFunction(const QString& name, TDuzoExternalParamAndResult& call);
void CreateFormFunction(const QString& name, TDuzoExternalParamAndResult& call);
void DeleteFormFunction(const QString& name, TDuzoExternalParamAndResult& call);
void ChangeInstanceNoFunction(const QString& name, TDuzoExternalParamAndResult& call);
// Sorts the rows of an endless block by the keys given (EndlessSortFunction.cpp).
void EndlessSortFunction(const QString& name, TDuzoExternalParamAndResult& call);
