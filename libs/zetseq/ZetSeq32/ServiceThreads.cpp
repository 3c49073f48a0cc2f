// The record-service and play-service threads that run the song store's
// interval services: every 50 ms one step; the record service on every second
// step, play services 1, 2 and 3 on every 2nd, 4th and 6th.
#include "libs/zetseq/ZetSeq32.h"
#include "libs/zetseq/ZetSeq32/MessageThread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace zetseq {
namespace {

constexpr std::chrono::milliseconds kStepLength{50};

std::atomic<SqxServiceFn> recService{nullptr};
std::array<std::atomic<SqxServiceFn>, 3> playService{};

struct ServiceThread {
    std::mutex mutex;
    std::shared_ptr<MessageThread> thread;
};
ServiceThread recThread;
ServiceThread playThread;

void call(const std::atomic<SqxServiceFn>& service, void* context)
{
    if (SqxServiceFn fn = service.load())
        fn(context);
}

// Waits out the step; false when the end message came meanwhile (other messages are discarded).
bool restUntil(MessageThread& thread, std::chrono::steady_clock::time_point deadline)
{
    while (auto message = thread.waitUntil(deadline))
        if (message->message == SQX_MSG_END_THREAD)
            return false;
    return true;
}

void runRecService(MessageThread& thread, void* context)
{
    for (unsigned i = 0;; ++i) {
        const auto deadline = std::chrono::steady_clock::now() + kStepLength;
        if (i % 2 == 0)
            call(recService, context);
        if (!restUntil(thread, deadline))
            return;
    }
}

void runPlayService(MessageThread& thread, void* context)
{
    for (unsigned i = 0;; ++i) {
        const auto deadline = std::chrono::steady_clock::now() + kStepLength;
        if (i % 2 == 0)
            call(playService[0], context);
        if (i % 4 == 0)
            call(playService[1], context);
        if (i % 6 == 0)
            call(playService[2], context);
        if (!restUntil(thread, deadline))
            return;
    }
}

int begin(ServiceThread& service, void (*body)(MessageThread&, void*), void* context)
{
    std::lock_guard lock(service.mutex);
    if (!service.thread)
        service.thread = std::make_shared<MessageThread>(SQX_MSG_END_THREAD, [body, context](MessageThread& t) { body(t, context); });
    return 0;
}

// A thread that does not end in time stays registered (and a later begin starts nothing).
int terminate(ServiceThread& service)
{
    std::lock_guard lock(service.mutex);
    if (service.thread && service.thread->stop(kThreadStopWait))
        service.thread.reset();
    return 0;
}

} // namespace
} // namespace zetseq

using namespace zetseq;

extern "C" {

int sqx_BeginRecThread(void* context) { return begin(recThread, &runRecService, context); }
int sqx_BeginPlayThread(void* context) { return begin(playThread, &runPlayService, context); }
int sqx_TermRecThread() { return terminate(recThread); }
int sqx_TermPlayThread() { return terminate(playThread); }
void sqx_SetIntvSrvcRec(SqxServiceFn fn) { recService.store(fn); }
void sqx_SetIntvSrvcPlay1(SqxServiceFn fn) { playService[0].store(fn); }
void sqx_SetIntvSrvcPlay2(SqxServiceFn fn) { playService[1].store(fn); }
void sqx_SetIntvSrvcPlay3(SqxServiceFn fn) { playService[2].store(fn); }
void sqx_StopRecIntvSrvc() { recService.store(nullptr); }
void sqx_StopPlayIntvSrvc()
{
    for (auto& service : playService)
        service.store(nullptr);
}

} // extern "C"
