#include "inifiles.h"

#include <windows.h>

#include <algorithm>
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

constexpr DWORD kListLimit = 64u << 20;

// A list from the profile API holds at most the file's bytes: room for them
// at once, since every call parses the whole file.
DWORD ListRoomFor(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) ||
      data.nFileSizeHigh || data.nFileSizeLow >= kListLimit - 16)
    return 4096;
  return std::max<DWORD>(4096, data.nFileSizeLow + 16);
}

// A double-NUL list from the profile API, asked again with more room while
// it comes back cut (size - 2).
template <typename Fetch>
std::vector<std::string> FetchList(DWORD room, Fetch fetch) {
  std::vector<char> buffer(room);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD length = fetch(buffer.data(), size);
    if (length + 2 < size || size >= kListLimit) {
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
  return FetchList(ListRoomFor(file), [&](char* out, DWORD size) {
    return GetPrivateProfileSectionNamesA(out, size, file.c_str());
  });
}

std::vector<std::string> SectionLines(const std::string& file,
                                      const std::string& section) {
  return FetchList(ListRoomFor(file), [&](char* out, DWORD size) {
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

using Lines = std::vector<std::string>;

Lines Without(Lines items,
              bool (*matches)(const std::string&, const std::string&),
              const std::string& name) {
  Lines kept;
  for (std::string& item : items)
    if (!matches(item, name)) kept.push_back(std::move(item));
  return kept;
}

bool KeyMatches(const std::string& line, const std::string& key) {
  return SameText(KeyOf(line), key);
}

// A key the profile API would take for another line, or a value it reads
// back otherwise (it drops one pair of enclosing quotes).
bool Storable(const TIniValue& v) {
  if (v.Key.empty() || v.Key.find_first_of("=\r\n") != std::string::npos ||
      v.Key[0] == ';' || v.Key[0] == '[')
    return false;
  const std::string& text = v.Value;
  return !(text.size() >= 2 && text.front() == text.back() &&
           (text.front() == '"' || text.front() == '\''));
}

// One section of the write: its lines before, and after the values are set
// (each on the first line of its key, in that line's spelling, or added).
struct SectionEdit {
  std::string Name;
  std::vector<const TIniValue*> Values;
  Lines Before, After;
};

std::vector<SectionEdit> EditsOf(const std::vector<TIniValue>& values) {
  std::vector<SectionEdit> edits;
  for (const TIniValue& v : values) {
    auto same = [&](const SectionEdit& e) { return SameText(e.Name, v.Section); };
    auto found = std::find_if(edits.begin(), edits.end(), same);
    if (found == edits.end()) found = edits.insert(edits.end(), {v.Section, {}, {}, {}});
    found->Values.push_back(&v);
  }
  return edits;
}

void SetValues(SectionEdit& edit) {
  edit.After = edit.Before;
  for (const TIniValue* v : edit.Values) {
    auto line = std::find_if(edit.After.begin(), edit.After.end(),
                             [&](const std::string& l) { return KeyMatches(l, v->Key); });
    if (line == edit.After.end())
      edit.After.push_back(v->Key + "=" + v->Value);
    else
      *line = KeyOf(*line) + "=" + v->Value;
  }
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr)) {}
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::string FileText(const std::string& path) {
  OpenFile file(path);
  LARGE_INTEGER size = {};
  if (file.Get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.Get(), &size) ||
      size.QuadPart >= (256 << 20))
    return std::string();
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!text.empty() &&
      !ReadFile(file.Get(), &text[0], static_cast<DWORD>(text.size()), &got, nullptr))
    got = 0;
  text.resize(got);
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  size_t last = text.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string()
                                    : text.substr(first, last - first + 1);
}

// Whether the profile API shows every line of the section: no comment and no
// line without "=" in it, and one header. Wine hides comments from
// GetPrivateProfileSection yet keeps them in the file (measured), so only
// such a section may be written whole without losing lines.
bool ShowsEveryLine(const std::string& text, const SectionEdit& edit) {
  size_t headers = 0, lines = 0;
  bool inside = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    const size_t close = line.find(']');
    if (line[0] == '[' && close != std::string::npos) {
      inside = SameText(line.substr(1, close - 1), edit.Name);
      headers += inside ? 1 : 0;
      continue;
    }
    if (!inside) continue;
    if (line[0] == ';' || line.find('=') == std::string::npos) return false;
    ++lines;
  }
  return headers <= 1 && lines == edit.Before.size();
}

std::vector<char> DoubleNulList(const Lines& lines) {
  std::vector<char> list;
  for (const std::string& line : lines) {
    list.insert(list.end(), line.begin(), line.end());
    list.push_back(0);
  }
  list.push_back(0);
  list.push_back(0);
  return list;
}

// The profile API parses the whole file on every call (measured under Wine
// on 10 MB: 60-200 ms a call), so the write makes a fixed number of calls:
// a section whose lines all show is written whole, any other key by key.
bool WriteSection(const std::string& file, const std::string& text,
                  const SectionEdit& edit) {
  if (ShowsEveryLine(text, edit))
    return WritePrivateProfileSectionA(edit.Name.c_str(),
                                       DoubleNulList(edit.After).data(),
                                       file.c_str()) != FALSE;
  for (const TIniValue* v : edit.Values)
    if (!WritePrivateProfileStringA(v->Section.c_str(), v->Key.c_str(),
                                    v->Value.c_str(), file.c_str()))
      return false;
  return true;
}

bool HoldsValues(const Lines& lines, const SectionEdit& edit) {
  for (const TIniValue* v : edit.Values) {
    auto line = std::find_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return KeyMatches(l, v->Key); });
    if (line == lines.end() || line->substr(line->find('=') + 1) != v->Value)
      return false;
  }
  return true;
}

// The copy holds the values, every other line of their sections, the same
// other sections and the original's last section unchanged. A write cut
// short (a full disk) loses the file's end, which the last two show;
// comparing every section would cost a pass per section.
bool CopyHoldsEverything(const std::string& original, const std::string& copy,
                         bool existed, const std::vector<SectionEdit>& edits) {
  for (const SectionEdit& edit : edits) {
    const Lines lines = SectionLines(copy, edit.Name);
    if (lines != edit.After || !HoldsValues(lines, edit)) return false;
  }
  if (!existed) return true;
  Lines before = SectionNames(original), after = SectionNames(copy);
  for (const SectionEdit& edit : edits) {
    before = Without(std::move(before), SameText, edit.Name);
    after = Without(std::move(after), SameText, edit.Name);
  }
  if (before != after) return false;
  return before.empty() ||
         SectionLines(original, before.back()) == SectionLines(copy, before.back());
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

// The profile API reports success for writes it cut short (a full disk
// leaves the file truncated) or could not store (a line break in the value),
// so the values go into a copy, which replaces the file only when it holds
// the values and everything else the file held.
bool TIniFile::WriteValues(const std::vector<TIniValue>& values) {
  if (!FitsTheApi(file_name_) || values.empty()) return false;
  if (!std::all_of(values.begin(), values.end(), Storable)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool exists = GetFileAttributesA(file_name_.c_str()) != INVALID_FILE_ATTRIBUTES;
  std::vector<SectionEdit> edits = EditsOf(values);
  bool changes = !exists;
  for (SectionEdit& edit : edits) {
    if (exists) edit.Before = SectionLines(file_name_, edit.Name);
    SetValues(edit);
    changes = changes || edit.After != edit.Before;
  }
  if (!changes) return true;
  ScratchFile copy(FolderOf(file_name_));
  if (copy.Path().empty()) return false;
  if (exists && !CopyFileA(file_name_.c_str(), copy.Path().c_str(), FALSE))
    return false;
  const std::string text = exists ? FileText(copy.Path()) : std::string();
  for (const SectionEdit& edit : edits)
    if (edit.After != edit.Before && !WriteSection(copy.Path(), text, edit))
      return false;
  // Wine keeps the file it wrote in a cache and would answer from memory:
  // the documented flush makes the check below read what reached the disk.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy.Path().c_str());
  if (!CopyHoldsEverything(file_name_, copy.Path(), exists, edits)) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return copy.MoveOnto(file_name_);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            int value) {
  return WriteString(section, key, std::to_string(value));
}
