/*
 * Scope-bound holders for GDI resources. Each constructor acquires a window DC, a memory DC, an
 * object or a selection, and the destructor gives it back, skipping the release when acquisition
 * returned null. Copying is deleted, so each resource is released once. Declare a selection after
 * the DC and object it uses, so that it is destroyed first and restores the previous object before
 * they go.
 */
#pragma once

#include <windows.h>

// A window's device context, released with the window.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window)
        : Window(window)
        , Dc(GetDC(window))
    {
    }
    ~ScopedWindowDC()
    {
        // ReleaseDC needs the same window that GetDC was called with, which is why Window is kept.
        if (Dc)
            ReleaseDC(Window, Dc);
    }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC Get() const { return Dc; }

private:
    HWND Window;
    HDC Dc;
};

// A memory device context made with CreateCompatibleDC.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC compatible)
        : Dc(CreateCompatibleDC(compatible))
    {
    }
    ~ScopedMemoryDC()
    {
        if (Dc)
            DeleteDC(Dc);
    }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    HDC Get() const { return Dc; }

private:
    HDC Dc;
};

template <typename T> class ScopedGdiObject {
public:
    explicit ScopedGdiObject(T object)
        : Object(object)
    {
    }
    ~ScopedGdiObject()
    {
        if (Object)
            DeleteObject(Object);
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
    T Get() const { return Object; }

private:
    T Object;
};

// Selects an object into a device context and puts the previous one back.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object)
        : Dc(dc)
        , Previous(SelectObject(dc, object))
    {
    }
    ~ScopedSelectObject()
    {
        // SelectObject returns null or HGDI_ERROR when it fails, and nothing is restored then.
        if (Previous && Previous != HGDI_ERROR)
            SelectObject(Dc, Previous);
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
    bool Ok() const { return Previous && Previous != HGDI_ERROR; }

private:
    HDC Dc;
    HGDIOBJ Previous;
};
