/*
 * The pool: worker threads sleep on a condition variable until a job is
 * posted, then take its indices one at a time from a shared counter; the
 * calling thread takes indices too, so a worker slow to wake only finds
 * the job done. A worker joins a job only while it is open, and the caller
 * closes it and waits for the workers inside before it returns, so no
 * worker ever sees a finished job's context.
 */
#include "bike/physics/world_threads.h"

#include "platform/host/signal_mask.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The work is a few dozen bikes' worth, and the machine has other work:
// more threads mostly wait.
constexpr unsigned default_most = 4;
constexpr unsigned most_threads = 64;

struct pool_job {
    void (*work)(void* context, int index) = nullptr;
    void* context = nullptr;
    int count = 0;
    std::atomic<int> next{0};
};

struct thread_pool {
    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;     // workers: a job or the end
    std::condition_variable settled;  // caller: the last worker left the job
    uint64_t generation = 0;          // counts posted jobs
    int open = 0;                     // workers may still join the job
    int inside = 0;                   // workers in the job
    int stopping = 0;
    pool_job job;
};
// A program that leaves without closing the physics still joins the pool.
struct pool_owner {
    std::unique_ptr<thread_pool> pool;
    ~pool_owner() { physics_threads_stop(); }
};
pool_owner threads;

// Takes indices until there are none left.
void job_take(pool_job& job)
{
    for (int i = job.next++; i < job.count; i = job.next++)
        job.work(job.context, i);
}

void worker_main(thread_pool* p)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(p->lock);
    for (;;) {
        p->wake.wait(hold, [&] { return p->stopping || p->generation != seen; });
        if (p->stopping)
            return;
        seen = p->generation;
        if (!p->open)
            continue;
        p->inside++;
        hold.unlock();
        job_take(p->job);
        hold.lock();
        if (--p->inside == 0)
            p->settled.notify_one();
    }
}

void pool_start(void* context)
{
    auto* p = static_cast<thread_pool*>(context);
    for (size_t k = 0; k < p->workers.size(); ++k)
        p->workers[k] = std::thread(worker_main, p);
}

}  // namespace

unsigned physics_threads_default()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, default_most);
}

void physics_threads_stop()
{
    thread_pool* p = threads.pool.get();
    if (!p)
        return;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->stopping = 1;
    }
    p->wake.notify_all();
    for (std::thread& t : p->workers)
        t.join();
    threads.pool.reset();
}

int physics_threads_set(unsigned count)
{
    physics_threads_stop();
    if (count <= 1)
        return 1;
    threads.pool = std::make_unique<thread_pool>();
    // The caller is one of the threads.
    threads.pool->workers.resize(std::min(count, most_threads) - 1);
    host_run_signals_blocked(pool_start, threads.pool.get());
    return 1;
}

unsigned physics_threads_count()
{
    return threads.pool ? unsigned(threads.pool->workers.size()) + 1 : 1;
}

void physics_threads_run(void (*work)(void* context, int index), void* context, int count)
{
    if (!threads.pool || count <= 1) {
        for (int i = 0; i < count; ++i)
            work(context, i);
        return;
    }
    thread_pool& p = *threads.pool;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.job.work = work;
        p.job.context = context;
        p.job.count = count;
        p.job.next = 0;
        p.open = 1;
        p.generation++;
    }
    p.wake.notify_all();
    job_take(p.job);
    std::unique_lock<std::mutex> hold(p.lock);
    p.open = 0;
    p.settled.wait(hold, [&] { return p.inside == 0; });
}
