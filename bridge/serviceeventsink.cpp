/*
 * Implements the event sink as a bare IDispatch whose reference count keeps it alive while COM or
 * the bridge hold it. Invoke reads the callback through the stored pointer at each event, so a
 * later registration or a cleared callback takes effect without a new sink. Type information and
 * name lookup are refused.
 */
#include "serviceeventsink.h"

// Starts at one reference, which the creator owns and must release.
ServiceEventSink::ServiceEventSink(const ComCallback* callback)
    : refs_(1)
    , callback_(callback)
{
}

HRESULT STDMETHODCALLTYPE ServiceEventSink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // The events interface is a dispinterface, so one IDispatch pointer serves all three ids.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_IrelServiceMediatorEvents) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ServiceEventSink::AddRef()
{
    return ULONG(InterlockedIncrement(&refs_));
}

ULONG STDMETHODCALLTYPE ServiceEventSink::Release()
{
    LONG refs = InterlockedDecrement(&refs_);
    // The destructor is private, so this delete is the only way a sink is freed.
    if (refs == 0)
        delete this;
    return ULONG(refs);
}

HRESULT STDMETHODCALLTYPE ServiceEventSink::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ServiceEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ServiceEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ServiceEventSink::Invoke(
    DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    ComCallback callback = *callback_;
    if (!callback || !params || params->cArgs < 1 || !params->rgvarg)
        return S_OK;
    // rgvarg holds the arguments in reverse order: entry 0 is the last one declared.
    const VARIANT& first = params->rgvarg[0];
    if (V_VT(&first) == VT_BSTR && V_BSTR(&first))
        callback(ComText_Terminal, V_BSTR(&first));
    return S_OK;
}
