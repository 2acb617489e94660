#pragma once

class TVnResourceDataModule;

// The commands of the bureau server: the simplified status list of the group's client.
void WireBureauHandlers(TVnResourceDataModule& module);
