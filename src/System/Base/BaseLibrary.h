#pragma once

// Registers what the base library offers by name (storage entry types, XML classes, ...).
// Called once from the main block, before any document is opened.
void RegisterBase();
