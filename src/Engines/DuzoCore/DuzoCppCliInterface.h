#pragma once

#include <cstdint>

// The entry points of the core's shared library "libDuzoCppCliInterface.so" and the call-backs the
// program hands to its Init, all with C linkage. Messages cross in the stream form (CoreStream.h)
// through a buffer of the size given to Init; what does not fit waits on the sending side until
// the other side fetches it (GetOverflow, GetCppCliOwerflowBuffer).
//
// From the program to the library: size = the bytes in the buffer, overflow = the bytes held back.
// From the library to the program: size = the whole message, overflow = the bytes not in the buffer.

extern "C" {

using TDuzoNotifyApp = void (*)(std::int32_t command, unsigned char* buffer, std::int32_t* size,
                                std::int32_t* overflow);
using TDuzoNotifyAppCnv = std::int32_t (*)(std::int32_t command, unsigned char* buffer, std::int32_t* size,
                                           std::int32_t* overflow);
using TDuzoGetOverflow = void (*)(unsigned char* memory);

using TExecuteDcCommand = std::int32_t (*)(std::int32_t command, unsigned char* buffer, std::int32_t* size,
                                           std::int32_t* overflow);
using TStrToBin = std::int32_t (*)(const char* textPath, std::int32_t* root, std::int32_t* form,
                                   std::int32_t* attr, std::int32_t* inst, std::int32_t* row);
using TBinToStr = std::int32_t (*)(unsigned char* buffer, std::int32_t* length, std::int32_t root,
                                   std::int32_t form, std::int32_t attr, std::int32_t inst, std::int32_t row);
using TGetCppCliOwerflowBuffer = std::int32_t (*)(unsigned char* memory, std::int32_t count);
using TDuzoLibraryInit = std::int32_t (*)(const char* programFolder, std::int32_t bufferSize,
                                          TDuzoNotifyApp notifyApp, TDuzoNotifyAppCnv notifyAppCnv,
                                          TDuzoGetOverflow getOverflow);
using TDuzoLibraryDone = void (*)();
// Two switches, each 1 for on, 2 for off and 0 for as it is: the program's Log lines, and one line
// per command the library runs. An empty file name keeps the file.
using TDuzoLibrarySetLog = void (*)(const char* fileName, std::uint8_t logLines, std::uint8_t commandLines,
                                    std::uint8_t reserved1, std::uint8_t reserved2);
using TDuzoLibraryLog = void (*)(const char* text);

} // extern "C"

// The library's file name in the program folder.
#define DUZO_CPPCLI_LIBRARY_NAME "libDuzoCppCliInterface.so"
