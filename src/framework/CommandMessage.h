#pragma once

#include <cstdint>

// A window message as the command chain passes it: message number (16 bits used), WParam (the
// command id in its low 16 bits), LParam and the handler's Result.
struct TMessage
{
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// A request posted to the main window: message number, WParam and LParam.
struct TPostedRequest
{
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
};
