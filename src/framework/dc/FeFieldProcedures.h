#pragma once

// The class-less access to the values of the older framework's modules, and the pending-edit
// choice between the two kinds of form view.

// An edit in progress in a field of the current form page: the active data-entry view's when one
// is active, else the current module's.
bool FieldEditPending();
// Commits that edit in the same view.
void CommitFieldEdit();

// The current module's page has an uncommitted field edit; false without a current module.
bool FeHasPendingEdit();
// Commits the current module's pending field edit; nothing without a current module.
void FeCommitEdit();
