#pragma once

// Registers the element classes of the Altinn documents (definitions, shipments, translations)
// for reading by tag. The form-data document's elements are named after the definitions and are
// read through them instead.
void RegisterAltinn();
