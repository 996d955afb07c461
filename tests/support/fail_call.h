// Scoped faults on the platform's system calls: while the guard lives, the
// Nth call of one kind (counted from the first guard on that kind) fails
// with an errno, or moves fewer bytes than asked.
#pragma once

#include <cstddef>

#include "platform/system_calls.h"

namespace quorvel::test {

class TCallFault {
public:
    explicit TCallFault(const TFault& fault) : id_(ArmFault(fault)) {}
    ~TCallFault() { DisarmFault(id_); }
    TCallFault(const TCallFault&) = delete;
    TCallFault& operator=(const TCallFault&) = delete;

private:
    unsigned id_;
};

// FailCall("read", 3, EIO): the third read fails with EIO. Times calls in a
// row fail (0: every call from the Nth on).
class FailCall : public TCallFault {
public:
    FailCall(const char* call, unsigned nth, int error, unsigned times = 1)
        : TCallFault({call, nth, TFaultKind::Fail, error, 0, times}) {}
};

// ShortCall("write", 1, 10): the first write moves at most 10 bytes.
class ShortCall : public TCallFault {
public:
    ShortCall(const char* call, unsigned nth, size_t bytes, unsigned times = 1)
        : TCallFault({call, nth, TFaultKind::Short, 0, bytes, times}) {}
};

}  // namespace quorvel::test
