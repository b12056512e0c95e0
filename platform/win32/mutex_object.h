// The waitable objects behind the sync calls. Internal to the layer.
//
// Every waitable's state is guarded by one process-wide lock; a change that
// can let a waiter through notifies one process-wide condition.
#pragma once

#include "win32/kernel_object.h"

#include <condition_variable>
#include <mutex>

namespace win32::detail {

std::mutex& WaitLock();
std::condition_variable& WaitSignal();

class Waitable : public KernelObject {
  public:
    // Called with WaitLock held. Whether the thread could take the object now.
    virtual bool IsAvailableTo(DWORD thread) = 0;
    // Called with WaitLock held, after IsAvailableTo said yes. Takes the
    // object; true when it had been abandoned.
    virtual bool Take(DWORD thread) = 0;
    // Whether the object can become available without a signal in this
    // process (another process lets it go): waits on it poll.
    virtual bool ChangesOutsideProcess() const { return false; }
};

// Frees every mutex the thread owns and marks it abandoned (at the thread's end).
void AbandonMutexesOf(DWORD thread);

// A recursively owned mutex. A thread that ends while owning it abandons it.
class Mutex : public Waitable {
  public:
    Mutex();
    ~Mutex() override;

    bool IsAvailableTo(DWORD thread) override;
    bool Take(DWORD thread) override;
    // With WaitLock held: gives up one ownership; false when thread is not the owner.
    bool Release(DWORD thread);

  private:
    friend void AbandonMutexesOf(DWORD thread);

    DWORD owner_ = 0;
    unsigned long count_ = 0;
    bool abandoned_ = false;
};

} // namespace win32::detail
