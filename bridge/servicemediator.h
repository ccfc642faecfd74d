#pragma once

#include <oaidl.h>

// The lighting service's mediator interface as the bridge uses it: a dual
// interface of which only the fourth own method, the query, is called.
struct IrelServiceMediator : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    // Out: the group document; the caller frees it with SysFreeString.
    virtual HRESULT STDMETHODCALLTYPE QueryGroups(BSTR* text) = 0;
};
