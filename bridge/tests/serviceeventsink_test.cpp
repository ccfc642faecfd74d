#include "serviceeventsink.h"

#include "irelservice.h"

#include <gtest/gtest.h>
#include <ocidl.h>

#include <string>
#include <vector>

namespace {

struct Call {
    int kind;
    std::wstring text;
};
std::vector<Call> Calls;

void IRELCOM_CALL Record(int kind, const wchar_t* text)
{
    Calls.push_back({ kind, text });
}

TEST(ServiceIds, TheBridgeAndTheServiceReadTheSameIds)
{
    // The stand-in's ids come from the same text through the IDL compiler.
    EXPECT_TRUE(IsEqualGUID(CLSID_IrelServiceMediator, CLSID_IrelServiceStandin));
    EXPECT_TRUE(IsEqualGUID(IID_IrelServiceMediator, IID_IServiceMediator));
    EXPECT_TRUE(IsEqualGUID(DIID_IrelServiceMediatorEvents, DIID__IServiceMediatorEvents));
    wchar_t text[40];
    ASSERT_GT(StringFromGUID2(CLSID_IrelServiceMediator, text, 40), 0);
    // Pins the compile-time parse to the id's text form, not only to agreement between both sides.
    EXPECT_STREQ(text, L"{4D7A90C2-31F5-4B8E-9A06-C58E1F2B7D31}");
}

class SinkTest : public testing::Test {
protected:
    void SetUp() override { Calls.clear(); }
    void TearDown() override { sink->Release(); }
    HRESULT Send(DISPPARAMS* params)
    {
        return sink->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
    }
    ComCallback callback = Record;
    ServiceEventSink* sink = new ServiceEventSink(&callback);
};

TEST_F(SinkTest, AnswersItsThreeInterfacesOnly)
{
    const IID* known[] = { &IID_IUnknown, &IID_IDispatch, &DIID_IrelServiceMediatorEvents };
    for (const IID* iid : known) {
        void* object = nullptr;
        ASSERT_EQ(sink->QueryInterface(*iid, &object), S_OK);
        EXPECT_EQ(object, static_cast<IDispatch*>(sink));
        static_cast<IUnknown*>(object)->Release();
    }
    // Seeded non-null so the test sees QueryInterface clear the out pointer on refusal.
    void* object = &callback;
    EXPECT_EQ(sink->QueryInterface(IID_IConnectionPoint, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    UINT count = 0;
    EXPECT_EQ(sink->GetTypeInfoCount(&count), E_NOTIMPL);
}

TEST_F(SinkTest, ForwardsATextFirstArgumentToTheCurrentCallback)
{
    BSTR text = SysAllocString(L"<device key=\"Terminal\">");
    VARIANT args[2];
    VariantInit(&args[1]);
    V_VT(&args[1]) = VT_I4; // declared first, stored last
    V_I4(&args[1]) = 9;
    V_VT(&args[0]) = VT_BSTR;
    V_BSTR(&args[0]) = text;
    // Two positional arguments and none named; entry 0 holds the text, which is the last declared
    // and the one the sink reads.
    DISPPARAMS params = { args, nullptr, 2, 0 };
    EXPECT_EQ(Send(&params), S_OK);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].kind, ComText_Terminal);
    EXPECT_EQ(Calls[0].text, L"<device key=\"Terminal\">");

    // The sink holds this field's address, so clearing it silences the same sink.
    callback = nullptr;
    EXPECT_EQ(Send(&params), S_OK);
    EXPECT_EQ(Calls.size(), 1u);
    SysFreeString(text);
}

TEST_F(SinkTest, IgnoresEventsWithoutAUsableText)
{
    VARIANT number;
    VariantInit(&number);
    V_VT(&number) = VT_I4;
    V_I4(&number) = 1;
    VARIANT nullText;
    VariantInit(&nullText);
    V_VT(&nullText) = VT_BSTR;
    V_BSTR(&nullText) = nullptr;
    DISPPARAMS numberArg = { &number, nullptr, 1, 0 };
    DISPPARAMS nullTextArg = { &nullText, nullptr, 1, 0 };
    DISPPARAMS noArgs = { nullptr, nullptr, 0, 0 };
    // A count of one with no array must be caught before rgvarg is read.
    DISPPARAMS countWithoutArray = { nullptr, nullptr, 1, 0 };
    // The final null stands for no DISPPARAMS at all; every case must still return S_OK.
    DISPPARAMS* cases[] = { &numberArg, &nullTextArg, &noArgs, &countWithoutArray, nullptr };
    for (DISPPARAMS* params : cases)
        EXPECT_EQ(Send(params), S_OK);
    EXPECT_TRUE(Calls.empty());
}

} // namespace
