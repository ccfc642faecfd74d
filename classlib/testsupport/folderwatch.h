#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records the names that come into a folder while it lives: files created
// (FILE_ACTION_ADDED) and files renamed onto a name. A write that replaces a
// file through a copy shows as one added copy and one rename onto the file.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : folder_(folder)
    {
        dir_ = CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (dir_ == INVALID_HANDLE_VALUE)
            return;
        thread_ = std::thread([this] { Run(); });
        // Wine watches the folder from the first read on: markers until one is seen.
        const std::string marker = folder_ + "\\folderwatch.start";
        for (int i = 0; i < 250 && !started_; ++i) {
            CloseHandle(CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                FILE_FLAG_DELETE_ON_CLOSE, nullptr));
            Sleep(20);
        }
    }
    ~FolderWatch() { Stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Ok() const { return dir_ != INVALID_HANDLE_VALUE && started_; }

    // Waits for every change made before it: a marker file made and removed
    // last is reported after them.
    void Stop()
    {
        if (!thread_.joinable())
            return;
        stop_ = true;
        const std::string marker = folder_ + "\\folderwatch.end";
        CloseHandle(CreateFileA(
            marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        thread_.join();
        CloseHandle(dir_);
        dir_ = INVALID_HANDLE_VALUE;
    }
    // Files created whose name starts with the prefix (case as written).
    int Added(const std::wstring& prefix) const { return Count(added_, prefix, false); }
    // Renames onto exactly this name.
    int RenamedOnto(const std::wstring& name) const { return Count(renamed_, name, true); }

private:
    void Run()
    {
        alignas(DWORD) char buffer[64 * 1024];
        for (;;) {
            DWORD got = 0;
            if (!ReadDirectoryChangesW(
                    dir_, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, &got, nullptr, nullptr))
                return;
            if (Take(buffer, got))
                return;
        }
    }
    // True once the marker came.
    bool Take(const char* buffer, DWORD got)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const char* p = buffer; got;) {
            const auto* n = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(p);
            std::wstring name(n->FileName, n->FileNameLength / sizeof(wchar_t));
            if (name == L"folderwatch.end" && stop_)
                return true;
            if (name == L"folderwatch.start")
                started_ = true;
            else if (n->Action == FILE_ACTION_ADDED)
                added_.push_back(name);
            else if (n->Action == FILE_ACTION_RENAMED_NEW_NAME)
                renamed_.push_back(name);
            if (!n->NextEntryOffset)
                break;
            p += n->NextEntryOffset;
        }
        return false;
    }
    int Count(const std::vector<std::wstring>& names, const std::wstring& match, bool whole) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int count = 0;
        for (const std::wstring& name : names)
            if (whole ? lstrcmpiW(name.c_str(), match.c_str()) == 0
                      : name.compare(0, match.size(), match) == 0)
                ++count;
        return count;
    }

    std::string folder_;
    HANDLE dir_ = INVALID_HANDLE_VALUE;
    std::atomic<bool> stop_ { false }, started_ { false };
    mutable std::mutex mutex_;
    std::vector<std::wstring> added_, renamed_;
    std::thread thread_;
};
