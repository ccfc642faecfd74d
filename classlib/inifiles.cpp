#include "inifiles.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

bool SameText(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(),
                        static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

// A double-NUL list from the profile API, asked again with more room while
// it comes back cut (size - 2).
template <typename Fetch>
std::vector<std::string> FetchList(Fetch fetch) {
  std::vector<char> buffer(4096);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD length = fetch(buffer.data(), size);
    if (length + 2 < size || size >= (64u << 20)) {
      std::vector<std::string> items;
      for (const char* p = buffer.data(); p < buffer.data() + length && *p;
           p += items.back().size() + 1)
        items.emplace_back(p);
      return items;
    }
    buffer.resize(size * 2);
  }
}

std::vector<std::string> SectionNames(const std::string& file) {
  return FetchList([&](char* out, DWORD size) {
    return GetPrivateProfileSectionNamesA(out, size, file.c_str());
  });
}

std::vector<std::string> SectionLines(const std::string& file,
                                      const std::string& section) {
  return FetchList([&](char* out, DWORD size) {
    return GetPrivateProfileSectionA(section.c_str(), out, size, file.c_str());
  });
}

std::string KeyOf(const std::string& line) {
  std::string key = line.substr(0, line.find('='));
  size_t first = key.find_first_not_of(" \t");
  size_t last = key.find_last_not_of(" \t");
  return first == std::string::npos ? std::string()
                                    : key.substr(first, last - first + 1);
}

std::vector<std::string> Without(std::vector<std::string> items,
                                 bool (*matches)(const std::string&,
                                                 const std::string&),
                                 const std::string& name) {
  std::vector<std::string> kept;
  for (std::string& item : items)
    if (!matches(item, name)) kept.push_back(std::move(item));
  return kept;
}

bool KeyMatches(const std::string& line, const std::string& key) {
  return SameText(KeyOf(line), key);
}

// The copy holds every section and line of the original unchanged, apart
// from the lines of the key written.
bool KeepsTheRest(const std::string& original, const std::string& copy,
                  const std::string& section, const std::string& key) {
  std::vector<std::string> names = SectionNames(original);
  if (Without(names, SameText, section) !=
      Without(SectionNames(copy), SameText, section))
    return false;
  for (const std::string& name : names) {
    std::vector<std::string> before = SectionLines(original, name);
    std::vector<std::string> after = SectionLines(copy, name);
    if (SameText(name, section)) {
      before = Without(std::move(before), KeyMatches, key);
      after = Without(std::move(after), KeyMatches, key);
    }
    if (before != after) return false;
  }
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
    if (!path_.empty()) DeleteFileA(path_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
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

// The profile API reports success for writes it cut short (a full disk
// leaves the file truncated) or could not store (a line break in the value),
// so the value goes into a copy, which replaces the file only when it holds
// the value and everything else the file held.
bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!FitsTheApi(file_name_) || key.empty()) return false;
  ScratchFile copy(FolderOf(file_name_));
  if (copy.Path().empty()) return false;
  const bool exists = GetFileAttributesA(file_name_.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (exists && !CopyFileA(file_name_.c_str(), copy.Path().c_str(), FALSE))
    return false;
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                  copy.Path().c_str()))
    return false;
  // Wine keeps the file it wrote in a cache and would answer from memory:
  // the documented flush makes the check below read what reached the disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy.Path().c_str());
  TIniFile written(copy.Path());
  if (written.ReadString(section, key, kAbsent) != value) return false;
  if (exists && !KeepsTheRest(file_name_, copy.Path(), section, key))
    return false;
  return copy.MoveOnto(file_name_);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            int value) {
  return WriteString(section, key, std::to_string(value));
}
