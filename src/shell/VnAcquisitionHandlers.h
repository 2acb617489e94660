#pragma once

class TVnResourceDataModule;

// The commands of the acquisition module, the K3 switch, the group's base data and the template:
// their handlers on the data module's actions.
void WireAcquisitionHandlers(TVnResourceDataModule& module);
