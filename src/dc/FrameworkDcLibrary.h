#pragma once

// Registers the forms-engine framework layer: the info documents of the roots and their entry.
void RegisterFrameworkDc();
void UnregisterFrameworkDc();
