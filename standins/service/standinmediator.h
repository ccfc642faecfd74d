#pragma once

#include "irelservice.h"

#include <ocidl.h>
#include <wrl/client.h>

#include <deque>
#include <string>
#include <vector>

// The one mediator object of the stand-in process: every activation gets it,
// so that the bridge and the test that drives it share the same state.
class StandinMediator : public IServiceMediator,
                        public IServiceStandinControl,
                        public IConnectionPointContainer,
                        public IConnectionPoint {
public:
    static StandinMediator& Instance();

    // The window whose messages deliver queued events; created by the server loop.
    void SetEventWindow(HWND window) { eventWindow_ = window; }
    void DeliverQueuedEvents();
    bool InUse() const { return refs_ > 0; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // Dual interfaces are called through their tables; late binding is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(
        DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    HRESULT STDMETHODCALLTYPE GetVersion(LONG* version) override;
    HRESULT STDMETHODCALLTYPE GetState(LONG* state) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE QueryGroups(BSTR* text) override;

    HRESULT STDMETHODCALLTYPE SetGroupDocument(BSTR text) override;
    HRESULT STDMETHODCALLTYPE SetQueryResult(LONG hr) override;
    HRESULT STDMETHODCALLTYPE SetAdviseResult(LONG hr) override;
    HRESULT STDMETHODCALLTYPE RaiseText(BSTR text) override;
    HRESULT STDMETHODCALLTYPE RaiseNumber(LONG value) override;
    HRESULT STDMETHODCALLTYPE RaiseWithoutArguments() override;
    HRESULT STDMETHODCALLTYPE EventsDone(LONG* count) override;
    HRESULT STDMETHODCALLTYPE SinkCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE Log(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE CallReleasedSink(BSTR text, LONG* hr) override;

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** c) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

private:
    StandinMediator();

    struct Sink {
        DWORD cookie;
        Microsoft::WRL::ComPtr<IDispatch> dispatch;
    };
    // One queued event: its only argument, or none.
    struct Event {
        bool hasArgument;
        VARIANT argument;
    };

    void Queue(const VARIANT* argument);
    void Deliver(Event& event);
    void AddLog(const std::wstring& line);

    LONG refs_ = 0;
    HWND eventWindow_ = nullptr;
    std::wstring document_;
    bool documentIsNull_ = false;
    HRESULT queryResult_ = S_OK;
    HRESULT adviseResult_ = S_OK;
    std::vector<Sink> sinks_;
    std::vector<Microsoft::WRL::ComPtr<IDispatch>> released_;
    DWORD nextCookie_ = 1;
    std::deque<Event> events_;
    bool delivering_ = false;
    LONG eventsDone_ = 0;
    std::wstring log_;
};

// Posted to the event window: deliver what is queued; sent when the last
// reference goes: the server may end.
constexpr UINT WM_STANDIN_DELIVER = WM_APP + 1;
constexpr UINT WM_STANDIN_IDLE = WM_APP + 2;
