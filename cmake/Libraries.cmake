# Library folders in the order of building; a library links only to those above it.
set(VN_LIBRARY_FOLDERS
  # Level 0: our own replacements for platform services
  platform
  platform/http
  # SOAP 1.1 calls on the HTTP layer
  platform/soap
  platform/smtp
  platform/secrets
  # local links between programs of the user (calls, events, peer check)
  platform/localrpc
  # Level 1: base library, storage, model/view core, common dialogs
  System/Base
  System/Base/storage
  System/Base/modelview
  System/Base/ui
  # data addresses, the address manager, expressions and the data-provider contracts, which roots,
  # forms-engine address kinds and loop iterators below the report engine implement or register
  # into, and their address frames
  System/Data
  System/Data/ui
  # Level 2: application and document framework
  framework
  framework/ui
  framework/legacy
  framework/legacy/ui
  # Level 3: forms engine
  Engines/DuzoCore
  Engines/DuzoApi
  Engines/DuzoModelManager
  Engines/DuzoModelManager/ui
  # the DC and Fe document roots and form documents, which sit on the forms engine; the application
  # layers over them (dc/ui) derive from the Se application object of framework/ui
  dc
  dc/ui
  # Level 4: group model and consolidation
  group
  group/ui
  # Level 5: tables, cash flow and charts
  tables
  tables/ui
  # Level 6: reports
  reports
  reports/ui
  reports/group
  # Level 7: document generator, which the notes write their annual-report documents into; then
  # notes, then import, which copies notes
  docgen
  # the generator's text editor base, editors and dialogs
  docgen/ui
  notes
  notes/ui
  import
  import/ui
  # Level 8: word processor
  wordproc
  wordproc/ui
  # Level 9: client register, Altinn
  clientregister
  clientregister/ui
  # the command channel with the client-register program
  clientregister/appconnection
  altinn
  altinn/ui
  # the update settings and the service-pack list, which the shell's update dialogs use
  shell/update
  # the mail clients, the SMTP settings and their dialogs, which the shell's send commands and
  # settings dialog use
  shell/mail
  shell/mail/ui
  # Level 10: the executable
  shell
)

# Libraries outside a "ui" folder that may still use Qt Widgets: the group print pages with their
# windows, and the shell (application object, main window, actions). Every other library outside a
# "ui" folder is a logic library.
set(VN_WIDGET_LIBRARY_FOLDERS reports/group shell)
