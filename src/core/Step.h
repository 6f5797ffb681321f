#pragma once
// A step of a command that goes on after a failure: whatever the step raises
// abandons that step only, and the command runs its next one.

// Answers whether the step ran to its end.
template <typename F>
bool step(F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}
