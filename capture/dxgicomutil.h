#pragma once
// The capture records own their interface pointers by hand, as fields that
// are released and cleared in the record's stop step.

template <class T> void ReleaseAndClear(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}
