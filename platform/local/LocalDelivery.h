#pragma once
// How a stand-in answers: at once on the calling thread, or after a delay on a worker thread
// (as a real SDK often does), or never. Worker threads are stopped and joined when the
// delivery goes away; an answer still waiting then is dropped.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LocalDelivery {
public:
    LocalDelivery() = default;
    ~LocalDelivery();
    LocalDelivery(const LocalDelivery&) = delete;
    LocalDelivery& operator=(const LocalDelivery&) = delete;

    // Delay in real seconds; 0 answers on the calling thread unless OnWorkerThread is set.
    double DelaySeconds = 0;
    bool OnWorkerThread = false;
    // Never answer (a service that hangs).
    bool Never = false;

    void Deliver(std::function<void()> answer);
    // Stops and joins the workers; pending answers are dropped.
    void Stop();

private:
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};
