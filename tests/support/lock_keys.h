// Lock keys whose state a test sets, for windows that show Caps Lock, Num Lock and Scroll Lock.
#pragma once

#include "platform/lock_keys.h"

namespace zelk::test {

class FakeLockKeys : public LockKeys {
public:
    LockKeyState Read() const override { return state; }
    LockKeyState state;
};

}  // namespace zelk::test
