#pragma once

#include <QList>
#include <cstdint>
#include <functional>

// Numbered window messages. Every form that joins in has a window procedure (IMessageWindow).
// Sending calls it at once and answers the handler's Result; posting queues the record on the GUI
// thread, and when its turn comes the installed message hook sees it before its target does.

// A window message as the window procedures and the command chain pass it: message number (16
// bits used), WParam (a command id in its low 16 bits, the command's source in the high 16) and
// LParam, and the handler's Result.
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

constexpr std::uint32_t kWmKeyDown = 256;
constexpr std::uint32_t kWmChar = 258;
// The command id travels in the low word of WParam; a high word of 1 marks an accelerator.
constexpr std::uint32_t kWmCommand = 273;
constexpr std::uint16_t kCommandSourceAccelerator = 1;
// The clipboard commands of an edit box.
constexpr std::uint32_t kWmCut = 768;
constexpr std::uint32_t kWmCopy = 769;
constexpr std::uint32_t kWmPaste = 770;

inline std::uint16_t CommandId(const TMessage& message)
{
    return std::uint16_t(message.WParam & 0xFFFF);
}
inline std::uint16_t CommandSource(const TMessage& message)
{
    return std::uint16_t((message.WParam >> 16) & 0xFFFF);
}

// The virtual-key codes the key handlers test.
namespace vk {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19, Capital = 20,
              Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109,
              Decimal = 110, Divide = 111, F1 = 112, F24 = 135;
} // namespace vk

// The virtual-key code of a Qt key (Qt::Key); letters and digits keep their upper-case character
// code, keys without a code give 0. With keypad set, digits and operators give the keypad codes.
int VirtualKeyFromQtKey(int qtKey, bool keypad = false);

// A form with a window procedure. Forms register themselves in creation order while they live;
// that order is the order in which a message is offered to "every form".
class IMessageWindow
{
public:
    IMessageWindow();
    virtual ~IMessageWindow();
    IMessageWindow(const IMessageWindow&) = delete;
    IMessageWindow& operator=(const IMessageWindow&) = delete;

    // Runs on the GUI thread.
    virtual void WndProc(TMessage& message) = 0;

    // Every live message window, oldest first.
    static QList<IMessageWindow*> Windows();
};

// Calls the window procedure at once and answers its Result; 0 without a window.
std::intptr_t SendMessage(IMessageWindow* window, std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam);
// Queues the record for the window; it is dropped when the window is gone before its turn. May be
// called from any thread.
void PostMessage(IMessageWindow* window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

// Sees every posted record before its window; answering true keeps it from the window.
using TMessageHook = std::function<bool(IMessageWindow* window, TMessage& message)>;
void SetMessageHook(TMessageHook hook);
