#pragma once

// Registers the word-processor model manager with its creator and the storage entries of the
// word-processor documents; the unregister call removes them again in reverse.
void RegisterWordproc();
void UnregisterWordproc();
