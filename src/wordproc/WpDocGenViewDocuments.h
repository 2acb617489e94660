#pragma once

// Lets the document-structure view of the generator library reach the word-processor documents.
void InstallDocGenViewDocuments();
void UninstallDocGenViewDocuments();
