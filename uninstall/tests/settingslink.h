#pragma once

#include "setuptestkit.h"
#include "testfolder.h"
#include "testlink.h"
#include "uninstallfixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

// A link a user may leave in the settings folder: at `at`, to the file
// `target`, a hard link or a symbolic one; removed (the link, never the
// target) with the object.
class SettingsLink {
public:
    SettingsLink(const std::string& target, const std::string& at, bool hard)
        : At(at)
        , Hard(hard)
    {
        if (hard) {
            Error = CreateHardLinkA(at.c_str(), target.c_str(), nullptr) ? 0
                                                                         : static_cast<long>(GetLastError());
            return;
        }
        Symbolic = std::make_unique<TestLink>(target, at);
        Error = Symbolic->Error;
    }
    ~SettingsLink()
    {
        if (Hard && Made())
            DeleteFileA(At.c_str());
    }
    SettingsLink(const SettingsLink&) = delete;
    SettingsLink& operator=(const SettingsLink&) = delete;

    bool Made() const { return Error == 0; }
    long Error = 0;

private:
    std::string At;
    bool Hard;
    std::unique_ptr<TestLink> Symbolic;
};

// An installed product whose Terminal.ini is a link to a user's file outside.
// Linked() is false where this machine cannot make such a link.
class ProductWithSettingsLink {
public:
    explicit ProductWithSettingsLink(bool hard)
    {
        if (!Product.Made || !WriteTestFile(Target, "theirs") || !DeleteFileA(Product.TerminalIni.c_str()))
            return;
        Link = std::make_unique<SettingsLink>(Target, Product.TerminalIni, hard);
    }
    bool Linked() const { return Link && Link->Made(); }
    long Error() const { return Link ? Link->Error : -1; }
    // Whether the run left the link where it was, refused.
    bool LinkKept() const
    {
        return GetFileAttributesA(Product.TerminalIni.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The user's file as it was, and the product with its entry, uninstaller and folder gone.
    void ExpectAllRemovedButTheirFile(const char* what) const
    {
        EXPECT_EQ(FileBytes(Target), "theirs") << what;
        EXPECT_FALSE(FileExists(Product.ProgramFile)) << what;
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_32KEY)) << what;
        EXPECT_TRUE(WaitForBatchGone()) << what;
        EXPECT_FALSE(FileExists(Product.Uninstaller)) << what;
        EXPECT_FALSE(IsFolder(Product.Dir)) << what;
    }

    InstalledProduct Product;
    TestFolder Outside;
    const std::string Target = Outside.Path("theirs.ini");

private:
    std::unique_ptr<SettingsLink> Link;
};
