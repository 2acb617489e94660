#pragma once

class TVnAction;
class TVnResourceDataModule;

// The form actions: the attachment commands of menu "&Bilagor", the acquisition module's form
// actions (TkFormAction and those made by CreateFormAction), and the report settings of a group
// report in front.
void WireFormActionHandlers(TVnResourceDataModule& module);

// Shows the form of a form action (the sender). A form of the group statements (Tag 1) needs the
// acquisition analysis: when it is not in use the user is offered to switch it on first, and the
// form stays closed when the user declines.
void TkFormActionExecute(TVnResourceDataModule& module, TVnAction& sender);
