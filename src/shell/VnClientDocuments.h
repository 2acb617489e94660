#pragma once

#include "clientregister/Periods.h"

#include <QString>
#include <memory>

class TVnApp;
class TVnResourceDataModule;

// The save folder's group files as the client-document dialog lists them, for the same arguments
// as the client register's list: extension, organisation number, folder and period filter (the
// search text, filter kind and user id only serve the bureau's newer list).
std::unique_ptr<TZolFileInfoList> ListLocalClientDocumentInfos(const QString& extension,
                                                               const QString& organisationNumber,
                                                               const QString& folder, int period,
                                                               const QString& searchText, int filterKind,
                                                               const QString& userId);

// FileListAction (tag 1, the save folder) and BureauFileListAction (tag 0, the client register):
// the chosen group file is opened.
void BureauFileListActionExecute(TVnApp& app, int tag);

// The parent company's year-end file chosen in the client-document dialog: from the register when
// the bureau server is connected and the user says so (and is logged on), else from the year-end
// files folder. False when nothing was chosen; fileName is then left as it was.
bool AskYearEndFile(QString& fileName);

// The handlers of the client-document commands, and the company-data dialog's choice of a bureau
// file.
void WireClientDocumentHandlers(TVnResourceDataModule& module);
