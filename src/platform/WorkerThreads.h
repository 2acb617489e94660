#pragma once

#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

namespace vn {

// Lowers the calling thread below the threads that wait for its work: a save or an open that
// spreads its work over every core then leaves the thread that drives it (and the window) the
// core it needs. Where the system refuses, the thread runs on as it is.
void YieldToWaitingThreads();

enum class WorkerPriority { AsCaller, BelowCaller };

// `work` on a thread of its own; done here and now when no thread can be made. The future gives
// what the work returns or raises.
template <class Work>
auto RunOnWorkerThread(Work work, WorkerPriority priority = WorkerPriority::BelowCaller)
    -> std::future<std::invoke_result_t<Work&>>
{
    using Result = std::invoke_result_t<Work&>;
    auto held = std::make_shared<Work>(std::move(work));
    try {
        return std::async(std::launch::async, [held, priority]() -> Result {
            if (priority == WorkerPriority::BelowCaller)
                YieldToWaitingThreads();
            return (*held)();
        });
    } catch (const std::system_error&) {
        std::promise<Result> here;
        try {
            if constexpr (std::is_void_v<Result>) {
                (*held)();
                here.set_value();
            } else {
                here.set_value((*held)());
            }
        } catch (...) {
            here.set_exception(std::current_exception());
        }
        return here.get_future();
    }
}

} // namespace vn
