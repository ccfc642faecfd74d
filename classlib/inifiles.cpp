#include "inifiles.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// A value that is not there: the profile API gives the default for it.
constexpr char kAbsent[] = "\x01\x02" "absent" "\x02\x01";

bool ParseInteger(const std::string& text, int* value) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == 0) return false;
  char* end = nullptr;
  errno = 0;
  long long number = std::strtoll(begin, &end, 10);
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != 0 || errno == ERANGE || number < INT_MIN || number > INT_MAX)
    return false;
  *value = static_cast<int>(number);
  return true;
}

// The ANSI profile API cuts a longer name to MAX_PATH and works on whatever
// file that names (measured: a stray file in the working folder).
bool FitsTheApi(const std::string& path) {
  return !path.empty() && path.size() < MAX_PATH &&
         path.find('\0') == std::string::npos;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

constexpr LONGLONG kLargestFile = 256 << 20;

// The whole file in one read. A missing file is an empty text (exists false);
// any other failure is false with the reason as the last error, so a file
// that cannot be read is never taken for an empty one and overwritten.
bool ReadWhole(const std::string& path, std::string* text, bool* exists) {
  text->clear();
  *exists = false;
  OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND;
  }
  *exists = true;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size)) return false;
  if (size.QuadPart >= kLargestFile) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
  }
  text->resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < text->size()) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), &(*text)[done], static_cast<DWORD>(text->size() - done), &got,
                  nullptr))
      return false;
    if (got == 0) break;
    done += got;
  }
  text->resize(done);
  return true;
}

// A file of the folder that is deleted unless it is moved away.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& folder) {
    char name[MAX_PATH] = {};
    if (!folder.empty() && GetTempFileNameA(folder.c_str(), "ini", 0, name))
      path_ = name;
  }
  ~ScratchFile() {
    // The failure that left the copy behind stays the last error.
    const DWORD error = GetLastError();
    if (!path_.empty()) DeleteFileA(path_.c_str());
    SetLastError(error);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
  // The whole text through one handle, flushed to the disk; a short write
  // (a full disk) is a failure.
  bool Write(const std::string& text) {
    // Not through a link planted in the folder's place of the new name.
    OwnedHandle file(CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) return false;
    DWORD written = 0;
    if (!text.empty() &&
        !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
      return false;
    if (written != text.size()) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    return FlushFileBuffers(file.Get()) != FALSE;
  }
  bool MoveOnto(const std::string& target) {
    // A rename within the folder: the file is either the old one or the new
    // one, never half of either.
    if (!MoveFileExA(path_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
};

}  // namespace

TIniFile::TIniFile(const std::string& file_name) : file_name_(file_name) {}

std::string TIniFile::ReadString(const std::string& section,
                                 const std::string& key,
                                 const std::string& default_value) const {
  if (!FitsTheApi(file_name_)) return default_value;
  std::vector<char> buffer(256);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(),
                                            kAbsent, buffer.data(), size,
                                            file_name_.c_str());
    // A value that filled the buffer may have been cut: ask again with more room.
    if (length + 1 < size || size >= 65536) {
      std::string text(buffer.data(), length);
      return text == kAbsent ? default_value : text;
    }
    buffer.resize(size * 2);
  }
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int default_value) const {
  int value = 0;
  if (!ParseInteger(ReadString(section, key, std::string()), &value))
    return default_value;
  return value;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  return WriteValues({{section, key, value}});
}

// Not through the profile API, which parses the whole file on every call
// (measured under Wine on 10 MB: 60-200 ms a call) and, under Wine, writes
// the whole file anew in its own layout (blank lines and blanks around "="
// dropped: measured), nor reports the writes it cut short.
bool TIniFile::WriteValues(const std::vector<TIniValue>& values) {
  if (!FitsTheApi(file_name_) || values.empty()) return false;
  try {
    std::string before;
    bool exists = false;
    if (!ReadWhole(file_name_, &before, &exists)) return false;
    TIniText text(std::move(before));
    // Values that read back already keep their lines, as a file holding
    // them all is left untouched.
    std::vector<TIniValue> missing;
    if (!text.Missing(values, &missing)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    if (exists && missing.empty()) return true;
    switch (text.SetValues(missing)) {
      case TIniRefusal::kNone:
        break;
      case TIniRefusal::kText:
        SetLastError(ERROR_INVALID_DATA);
        return false;
      case TIniRefusal::kValue:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      case TIniRefusal::kMemory:
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (!text.Holds(values)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    ScratchFile copy(FolderOf(file_name_));
    if (copy.Path().empty() || !copy.Write(text.Text())) return false;
    return copy.MoveOnto(file_name_);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
}

TIniPairs TIniFile::ReadSection(const std::string& section) const {
  try {
    std::string text;
    bool exists = false;
    if (!FitsTheApi(file_name_) || !ReadWhole(file_name_, &text, &exists)) return TIniPairs();
    return TIniText(std::move(text)).Section(section);
  } catch (const std::bad_alloc&) {
    return TIniPairs();
  }
}

std::string IniPairs_ReadString(const TIniPairs& pairs, const std::string& key,
                                const std::string& default_value) {
  for (const auto& kv : pairs)
    if (IniText_SameName(kv.first, key)) return kv.second;
  return default_value;
}

int IniPairs_ReadInteger(const TIniPairs& pairs, const std::string& key,
                         int default_value) {
  int value = 0;
  if (!ParseInteger(IniPairs_ReadString(pairs, key, std::string()), &value))
    return default_value;
  return value;
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            int value) {
  return WriteString(section, key, std::to_string(value));
}
