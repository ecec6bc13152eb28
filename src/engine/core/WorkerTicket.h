#pragma once

namespace engine {

/// Marks work handed to a worker thread whose answer the main thread picks up in a later frame: held
/// from construction until Finish() or destruction, which the worker reaches once its answer is handed
/// over. The frame loop crosses a boundary at the start of each frame; in virtual time it first waits
/// there until no ticket is held, and answers handed over are only picked up after the next boundary
/// (Boundaries(), see MainThreadCalls), so every answer lands on the frame after the one that asked,
/// however the threads are scheduled: a network answer takes no virtual time. In real time nothing ever
/// waits on a ticket.
///
/// A ticket is owned by one thread at a time; the count behind it is shared by the whole process.
class WorkerTicket {
public:
    WorkerTicket();
    ~WorkerTicket();
    WorkerTicket(WorkerTicket&& other) noexcept;
    WorkerTicket& operator=(WorkerTicket&&) = delete;
    WorkerTicket(const WorkerTicket&) = delete;
    WorkerTicket& operator=(const WorkerTicket&) = delete;

    /// Lets go of the ticket; later calls do nothing.
    void Finish();

    /// Blocks until no ticket is held, tickets taken meanwhile included.
    static void WaitForAll();

    /// The start of a frame. With `virtualTime`, waits for every ticket first; counts the boundary.
    static void CrossBoundary(bool virtualTime);
    /// Boundaries crossed so far; any thread.
    [[nodiscard]] static long long Boundaries();
    /// True while a virtual-time frame loop runs: answers then wait for the next boundary.
    [[nodiscard]] static bool AnswersWaitForBoundary();
    /// Counts a virtual-time frame loop in (true) or out (false).
    static void SetVirtualLoop(bool running);

private:
    bool _held = true;
};

} // namespace engine
