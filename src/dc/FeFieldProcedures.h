#pragma once

#include "framework/legacy/LegacyDate.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

// The class-less access to the values of the older framework's modules: typed getters and setters
// on the current module (the current root's current module), type and emptiness tests, form
// lookup and creation, and the same through a root id (-1 the current root) and module letter.
// Pages are page numbers, instances form instances, fields field references.

class TFePage;
class TProtoModule;

TProtoModule* CurrentModuleOf(int rootId);
// 0 when the root has no current module.
QChar CurrentModuleLetterOf(int rootId);
// Makes the root and its module of the letter current; on failure the previous ones stay.
bool SelectRootAndModule(int rootId, QChar letter);
void RestoreRootAndModule(int rootId, TProtoModule* module);
// The letter of the form's module; a blank for an unknown form.
QChar FormModuleLetter(const QString& formId);

void FeSetText(int page, int instance, std::uint32_t field, const QString& text);
void FeSetNumber(int page, int instance, std::uint32_t field, double value);
void FeSetDate(int page, int instance, std::uint32_t field, const TLegacyDate& date);
void FeSetToggle(int page, int instance, std::uint32_t field, std::uint8_t value);
double FeGetNumber(int page, int instance, std::uint32_t field);
QString FeGetText(int page, int instance, std::uint32_t field);
std::uint8_t FeGetToggle(int page, int instance, std::uint32_t field);
void FeAddNumber(int page, int instance, std::uint32_t field, double delta);
// Every field of the 256-element set (32 bytes) is set: true the selected one, false the others.
void FeSetToggleGroup(int page, int instance, std::uint32_t selected, const QByteArray& fieldSet);
// The field's own text form; empty without the field.
QString FeGetFieldText(int page, int instance, std::uint32_t field);
std::intptr_t FeSetFieldFlag1(int page, int instance, std::uint32_t field, bool value);
// Notification 5159; the field becomes its page's current field.
void FeFieldChanged(int page, int instance, std::uint32_t field);
bool FeHasField(int page, int instance, std::uint32_t field);
TFePage* FeFindPage(int page, int instance);
TFePage* FeFindPageInRoot(const QString& pageName, int instance);
bool FeFieldIsNumber(int page, int instance, std::uint32_t field);
bool FeFieldIsText(int page, int instance, std::uint32_t field);
bool FeFieldIsMemo(int page, int instance, std::uint32_t field);
bool FeFieldIsDate(int page, int instance, std::uint32_t field);
bool FeFieldIsToggle(int page, int instance, std::uint32_t field);
// No field, or the field is empty.
bool FeFieldIsEmpty(int page, int instance, std::uint32_t field);
// A number other than 0, a date or memo that is not empty, a toggle that is on, a text with more
// than blanks; false for other types.
bool FeFieldHasValue(int page, int instance, std::uint32_t field);
int FeCurrentPageNumber();
int FeCurrentInstance();

double FeGetNumberIn(int rootId, QChar letter, int page, int instance, std::uint32_t field);
QString FeGetTextIn(int rootId, QChar letter, int page, int instance, std::uint32_t field);
TLegacyDate FeGetDateIn(int rootId, QChar letter, int page, int instance, std::uint32_t field);
std::uint8_t FeGetToggleIn(int rootId, QChar letter, int page, int instance, std::uint32_t field);
// A blank without the root, module or field.
QChar FeFieldTypeIn(int rootId, QChar letter, int page, int instance, std::uint32_t field);
bool FeFieldHasValueIn(int rootId, QChar letter, int page, int instance, std::uint32_t field);

bool FeFormExistsIn(int rootId, const QString& formId, int instance);
bool FeFormExists(const QString& formId, int instance);
int FeLowestInstanceIn(int rootId, const QString& formId);
int FeHighestInstanceIn(int rootId, const QString& formId);
int FeLowestInstance(const QString& formId);
int FeHighestInstance(const QString& formId);
// 0 created or present, 1 refused (no Fe root, unknown form, a kind the form does not allow).
int FeCreateFormIn(int rootId, const QString& formId, int instance, int kind);
int FeCreateForm(const QString& formId, int instance, int kind);
// At most 18 characters; empty when there is no such page.
QString FePageName(QChar letter, int page);

// An edit in progress in a field of the current form page: the active data-entry view's when one
// is active, else the current module's.
bool FieldEditPending();
// Commits that edit in the same view.
void CommitFieldEdit();

// Notification 5156 for the current page: an uncommitted field edit; false without a module.
bool FeHasPendingEdit();
// Notification 5153 for the current page; nothing without a current module.
void FeCommitEdit();
