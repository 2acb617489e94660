#pragma once

// Lets the document builder of the generator library reach the word-processor documents of its
// storage unit: its resolver of external addresses and the documents made from a builder.
void InstallDocumentBuilderDocuments();
void UninstallDocumentBuilderDocuments();
