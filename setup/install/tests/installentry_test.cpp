// The installer's entry, compiled into this test program: what reaches it is
// caught and shown through the application object.
#include "appinstallutil.h"
#include "application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int);

namespace {

// Armed, the next allocation fails (once): a bad_alloc where the entry's
// first step allocates.
std::atomic<bool> gFailNextAllocation { false };

struct ShownExceptions {
    int Count = 0;
    void OnException(TObject*, const Exception&) { ++Count; }
};

int RunEntryWithFailingAllocation(ShownExceptions& shown)
{
    Application->OnException = MakeEvent<&ShownExceptions::OnException>(&shown);
    gFailNextAllocation = true;
    int code = wWinMain(nullptr, nullptr, nullptr, 0);
    gFailNextAllocation = false;
    Application->OnException = TExceptionEvent();
    return code;
}

TEST(InstallEntry, ABadAllocIsShownAndTheWizardEndsWithZeroASilentRunWithItsError)
{
    ShownExceptions shown;
    EXPECT_EQ(RunEntryWithFailingAllocation(shown), 0);
    EXPECT_EQ(shown.Count, 1);

    AppInstall_ParseCommandLine(L"/silent");
    ASSERT_TRUE(AppInstall_GetSilentFlag());
    EXPECT_EQ(RunEntryWithFailingAllocation(shown), kExitUnexpectedError);
    EXPECT_EQ(shown.Count, 2);
}

} // namespace

void* operator new(size_t size)
{
    if (gFailNextAllocation.exchange(false))
        throw std::bad_alloc();
    if (void* block = HeapAlloc(GetProcessHeap(), 0, size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    HeapFree(GetProcessHeap(), 0, block);
}

void operator delete(void* block, size_t) noexcept
{
    HeapFree(GetProcessHeap(), 0, block);
}
