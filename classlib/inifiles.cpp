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

}  // namespace

TIniFile::TIniFile(const std::string& file_name) : file_name_(file_name) {}

std::string TIniFile::ReadString(const std::string& section,
                                 const std::string& key,
                                 const std::string& default_value) const {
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
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                    file_name_.c_str()) != FALSE;
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key,
                            int value) {
  return WriteString(section, key, std::to_string(value));
}
