#include "inifiles.h"

#include "inibytes.h"
#include "inistore.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// A value that is not there: the profile API gives the default for it.
constexpr char kAbsent[] = "\x01\x02"
                           "absent"
                           "\x02\x01";

bool ParseInteger(const std::string& text, int* value)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == 0)
        return false;
    char* end = nullptr;
    errno = 0;
    long long number = std::strtoll(begin, &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != 0 || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// The ANSI profile API cuts a longer name to MAX_PATH and works on whatever
// file that names (measured: a stray file in the working folder).
bool FitsTheApi(const std::string& path)
{
    return !path.empty() && path.size() < MAX_PATH && path.find('\0') == std::string::npos;
}

} // namespace

TIniFile::TIniFile(const std::string& file_name)
    : file_name_(file_name)
{
}

std::string TIniFile::ReadString(
    const std::string& section, const std::string& key, const std::string& default_value) const
{
    if (!FitsTheApi(file_name_))
        return default_value;
    std::vector<char> buffer(256);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD length = GetPrivateProfileStringA(
            section.c_str(), key.c_str(), kAbsent, buffer.data(), size, file_name_.c_str());
        // A value that filled the buffer may have been cut: ask again with more room.
        if (length + 1 < size || size >= 65536) {
            std::string text(buffer.data(), length);
            return text == kAbsent ? default_value : text;
        }
        buffer.resize(size * 2);
    }
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int default_value) const
{
    int value = 0;
    if (!ParseInteger(ReadString(section, key, std::string()), &value))
        return default_value;
    return value;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    return WriteValues({ { section, key, value } });
}

// Not through the profile API, which parses the whole file on every call
// (measured under Wine on 10 MB: 60-200 ms a call) and, under Wine, writes
// the whole file anew in its own layout (blank lines and blanks around "="
// dropped: measured), nor reports the writes it cut short.
bool TIniFile::WriteValues(const std::vector<TIniValue>& values)
{
    if (!FitsTheApi(file_name_) || values.empty())
        return false;
    try {
        // Copies a crash left are no use to anyone; whether they go or not, the
        // write goes on.
        IniStore_RemoveStaleScratch(file_name_);
        std::string bytes, edited;
        bool exists = false, changed = false;
        if (!IniStore_Read(file_name_, &bytes, &exists))
            return false;
        if (!IniBytes_SetValues(bytes, values, &edited, &changed))
            return false;
        if (!changed)
            return true;
        return IniStore_Replace(file_name_, edited);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

TIniPairs TIniFile::ReadSection(const std::string& section) const
{
    try {
        std::string bytes;
        bool exists = false;
        if (!FitsTheApi(file_name_) || !IniStore_Read(file_name_, &bytes, &exists))
            return TIniPairs();
        return IniBytes_ReadSection(bytes, section);
    } catch (const std::bad_alloc&) {
        return TIniPairs();
    }
}

std::string IniPairs_ReadString(
    const TIniPairs& pairs, const std::string& key, const std::string& default_value)
{
    for (const auto& kv : pairs)
        if (IniText_SameName(kv.first, key))
            return kv.second;
    return default_value;
}

int IniPairs_ReadInteger(const TIniPairs& pairs, const std::string& key, int default_value)
{
    int value = 0;
    if (!ParseInteger(IniPairs_ReadString(pairs, key, std::string()), &value))
        return default_value;
    return value;
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}
