/*
 * A single COM object plays the lighting service for tests. It is the service mediator, the tests'
 * control interface, and both the connection point container and the point for its event
 * interface. QueryGroups hands out a settable group document or a scripted failure, and Advise and
 * Unadvise keep a list of dispatch sinks. Raised events are copied into a queue and delivered
 * later from the event window's message loop, so a raise returns before any sink is called. Calls
 * of note go into a text log that tests read back, and a reference count reaching zero posts the
 * idle message.
 */
#include "standinmediator.h"

#include <olectl.h>

#include <new>

using Microsoft::WRL::ComPtr;

namespace {

const wchar_t DefaultDocument[]
    = L"<?xml version=\"1.0\"?><service><device key=\"Group\" name=\"Desk\"><ledlist>"
      L"<locationname>Keyboard</locationname></ledlist></device></service>";

} // namespace

StandinMediator& StandinMediator::Instance()
{
    static StandinMediator* instance = new StandinMediator; // lives as long as the process
    return *instance;
}

StandinMediator::StandinMediator()
    : document_(DefaultDocument)
{
}

HRESULT STDMETHODCALLTYPE StandinMediator::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IDispatch is answered with the mediator interface, though its dispatch methods only return
    // E_NOTIMPL.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IServiceMediator)
        *object = static_cast<IServiceMediator*>(this);
    else if (iid == IID_IServiceStandinControl)
        *object = static_cast<IServiceStandinControl*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IConnectionPoint)
        *object = static_cast<IConnectionPoint*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE StandinMediator::AddRef()
{
    return ULONG(++refs_);
}

ULONG STDMETHODCALLTYPE StandinMediator::Release()
{
    // The object is never deleted; the last release only tells the event window that the server
    // may go idle, and only once a window has been set.
    if (--refs_ == 0 && eventWindow_)
        PostMessageW(eventWindow_, WM_STANDIN_IDLE, 0, 0);
    return ULONG(refs_);
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandinMediator::Invoke(
    DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetVersion(LONG* version)
{
    if (!version)
        return E_POINTER;
    *version = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetState(LONG* state)
{
    if (!state)
        return E_POINTER;
    *state = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::Refresh()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::QueryGroups(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    AddLog(L"Query");
    // The log entry comes first, so failed queries are logged too; any scripted result other than
    // S_OK, success codes included, is returned with a null text.
    if (queryResult_ != S_OK)
        return queryResult_;
    // A document set to null gives S_OK with a null BSTR, unlike an empty document, which gives an
    // allocated empty one.
    if (documentIsNull_)
        return S_OK;
    *text = SysAllocStringLen(document_.data(), UINT(document_.size()));
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE StandinMediator::SetGroupDocument(BSTR text)
{
    documentIsNull_ = text == nullptr;
    // SysStringLen keeps the full length, including embedded null characters.
    document_.assign(text ? text : L"", text ? SysStringLen(text) : 0);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::SetQueryResult(LONG hr)
{
    queryResult_ = HRESULT(hr);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::SetAdviseResult(LONG hr)
{
    adviseResult_ = HRESULT(hr);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::RaiseText(BSTR text)
{
    VARIANT argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_BSTR;
    // The caller keeps ownership of the string.
    V_BSTR(&argument) = text; // copied by Queue
    Queue(&argument);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::RaiseNumber(LONG value)
{
    VARIANT argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_I4;
    V_I4(&argument) = value;
    Queue(&argument);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::RaiseWithoutArguments()
{
    Queue(nullptr);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::EventsDone(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = eventsDone_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::SinkCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = LONG(sinks_.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::Log(BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = SysAllocStringLen(log_.data(), UINT(log_.size()));
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE StandinMediator::CallReleasedSink(BSTR text, LONG* hr)
{
    if (!hr)
        return E_POINTER;
    // With no released sink, the call succeeds and reports S_FALSE through hr.
    if (released_.empty()) {
        *hr = S_FALSE;
        return S_OK;
    }
    ComPtr<IDispatch> sink = released_.back();
    // Only the latest released sink is called and the list is cleared, so a second call reports
    // S_FALSE.
    released_.clear();
    VARIANT argument;
    VariantInit(&argument);
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = text;
    DISPPARAMS params = { &argument, nullptr, 1, 0 };
    *hr = sink->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    // Logs the sink's result as an unsigned decimal number.
    AddLog(L"Late call " + std::to_wstring(unsigned(*hr)));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points)
        *points = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE StandinMediator::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID__IServiceMediatorEvents)
        return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = DIID__IServiceMediatorEvents;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE StandinMediator::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> events;
    // A sink without the event interface is refused before the scripted advise result is
    // consulted.
    if (FAILED(sink->QueryInterface(
            DIID__IServiceMediatorEvents, reinterpret_cast<void**>(events.GetAddressOf())))) {
        AddLog(L"Advise refused: no event interface");
        return CONNECT_E_CANNOTCONNECT;
    }
    if (FAILED(adviseResult_)) {
        AddLog(L"Advise failed");
        return adviseResult_;
    }
    // A success code other than S_OK still subscribes, as a lax service might.
    *cookie = nextCookie_++;
    sinks_.push_back({ *cookie, events });
    AddLog(L"Advise " + std::to_wstring(*cookie));
    return adviseResult_;
}

HRESULT STDMETHODCALLTYPE StandinMediator::Unadvise(DWORD cookie)
{
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->cookie != cookie)
            continue;
        // Kept, as a sloppy service might, so that a test can call it late.
        released_.push_back(it->dispatch);
        // The removed sink's dispatch stays referenced in released_.
        sinks_.erase(it);
        AddLog(L"Unadvise " + std::to_wstring(cookie));
        return S_OK;
    }
    AddLog(L"Unadvise unknown " + std::to_wstring(cookie));
    // An unknown or already removed cookie fails and is logged.
    return CONNECT_E_NOCONNECTION;
}

HRESULT STDMETHODCALLTYPE StandinMediator::EnumConnections(IEnumConnections** connections)
{
    if (connections)
        *connections = nullptr;
    return E_NOTIMPL;
}

void StandinMediator::Queue(const VARIANT* argument)
{
    Event event { argument != nullptr, {} };
    VariantInit(&event.argument);
    // If the copy fails, the event is dropped and nothing is queued or posted.
    if (argument && FAILED(VariantCopy(&event.argument, const_cast<VARIANT*>(argument))))
        return;
    events_.push_back(event);
    // One message is posted per event, but one delivery drains the whole queue, so later messages
    // can find it empty.
    PostMessageW(eventWindow_, WM_STANDIN_DELIVER, 0, 0);
}

void StandinMediator::DeliverQueuedEvents()
{
    // Outgoing calls pump messages: a delivery nested in another one waits for it.
    if (delivering_)
        return;
    delivering_ = true;
    while (!events_.empty()) {
        Event event = events_.front();
        events_.pop_front();
        Deliver(event);
        // The popped copy owns the argument, so it is freed exactly once, here.
        VariantClear(&event.argument);
    }
    delivering_ = false;
}

void StandinMediator::Deliver(Event& event)
{
    DISPPARAMS params
        = { event.hasArgument ? &event.argument : nullptr, nullptr, event.hasArgument ? 1u : 0u, 0 };
    // A sink may unadvise while it is called.
    std::vector<Sink> sinks = sinks_;
    int reached = 0;
    // Works from the copy, so a sink unadvised during delivery is still called for this event.
    for (Sink& sink : sinks) {
        HRESULT hr = sink.dispatch->Invoke(
            1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        // Only successful calls count: with two sinks of which one fails, the third event logs
        // "Event 3 to 1".
        if (SUCCEEDED(hr))
            ++reached;
    }
    // Counts events, not calls, so an event delivered to no sinks still counts.
    ++eventsDone_;
    AddLog(L"Event " + std::to_wstring(eventsDone_) + L" to " + std::to_wstring(reached));
}

void StandinMediator::AddLog(const std::wstring& line)
{
    log_ += line;
    // Each entry ends in a newline, so the log reads back one call per line.
    log_ += L'\n';
}
