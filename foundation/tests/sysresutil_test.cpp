/*
 * Loads binary resources built into the test program and checks the bytes exactly, then checks the
 * failure path: the pointer is null, the size is zeroed and the system error is reported.
 */
#include "sysresutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LoadBinRes, GivesTheResourceBytesInPlace)
{
    DWORD size = 0;
    const void* data = SysUtil_LoadBinRes(4242, &size);
    ASSERT_NE(data, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> found(bytes, bytes + size);
    EXPECT_EQ(found, (std::vector<uint8_t> { 0x00, 0x01, 0x0D, 0x0A, 0x1A, 0xFF, 0x80, 0x7F, 'Z' }));
    EXPECT_EQ(SysUtil_LoadBinRes(4242, &size), data) << "the module's own copy";
}

TEST(LoadBinRes, MissingIdFailsCleanly)
{
    DWORD size = 77;
    EXPECT_EQ(SysUtil_LoadBinRes(4243, &size), nullptr);
    // The size starts at 77, so a zero afterwards shows that it is reset on failure.
    EXPECT_EQ(size, 0u);

    DWORD error = 0;
    EXPECT_EQ(
        SysUtil_LoadResource(GetModuleHandleA(nullptr), "NOSUCHTYPE", MAKEINTRESOURCEA(4242), &size, &error),
        nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

} // namespace
