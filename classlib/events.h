#pragma once

#include <cstdint>

class TObject;

// An event closure: a code pointer and the object it works on. Two closures
// are equal when both halves are, so a handler can find and remove itself.
template <typename... Args> class TClosure {
public:
    using Thunk = void (*)(void* data, Args... args);

    constexpr TClosure() = default;
    constexpr TClosure(Thunk code, void* data)
        : Code(code)
        , Data(data)
    {
    }

    bool IsSet() const { return Code != nullptr; }
    explicit operator bool() const { return IsSet(); }
    void operator()(Args... args) const
    {
        if (Code)
            Code(Data, args...);
    }
    bool operator==(const TClosure& other) const { return Code == other.Code && Data == other.Data; }
    bool operator!=(const TClosure& other) const { return !(*this == other); }

    Thunk Code = nullptr;
    void* Data = nullptr;
};

namespace classlib_detail {
template <auto Method> struct MethodThunk;

template <typename T, typename... Args, void (T::*Method)(Args...)> struct MethodThunk<Method> {
    using Event = TClosure<Args...>;
    static void Call(void* data, Args... args) { (static_cast<T*>(data)->*Method)(args...); }
};
} // namespace classlib_detail

// MakeEvent<&TPage::OnClick>(page): a closure that calls page->OnClick(...).
template <auto Method, typename T> typename classlib_detail::MethodThunk<Method>::Event MakeEvent(T* object)
{
    using Thunk = classlib_detail::MethodThunk<Method>;
    return typename Thunk::Event(&Thunk::Call, static_cast<void*>(object));
}

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Keyboard and mouse-button state of a mouse event, as a set of flags.
using TShiftState = uint8_t;
enum : TShiftState {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
};

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = TClosure<TObject*>;
using TMouseEvent = TClosure<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TClosure<TObject*, TShiftState, int, int>;
using TKeyPressEvent = TClosure<TObject*, wchar_t&>;
using TCloseEvent = TClosure<TObject*, TCloseAction&>;
