#pragma once

#include <string>
#include <vector>

struct TIniValue {
  std::string Section, Key, Value;
};

// A Windows private-profile file: "[Section]" lines open sections, values are
// "key=value" lines. Every call opens the file anew; nothing is cached here.
// ANSI text throughout. Failures are results, never exceptions. A path of
// MAX_PATH characters or more reads as missing and is never written.
class TIniFile {
 public:
  explicit TIniFile(const std::string& file_name);
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return file_name_; }

  // The default when the file, section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;
  // The default also when the value is no 32-bit decimal number.
  int ReadInteger(const std::string& section, const std::string& key,
                  int default_value) const;
  // True only when the file holds the value afterwards. The value is
  // written into a copy in the same folder, which replaces the file only
  // when it holds the value and everything else unchanged; otherwise the
  // file stays as it was. False for a path longer than the profile API
  // takes, a missing folder, no access or a full disk.
  bool WriteString(const std::string& section, const std::string& key,
                   const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key,
                    int value);
  // Several values in one pass over the file: one copy takes them all, is
  // checked once and replaces the file once, whatever the file's size and
  // number of sections. True only when the file holds every value
  // afterwards; otherwise it stays as it was. A file that holds them all
  // already is left untouched.
  bool WriteValues(const std::vector<TIniValue>& values);

 private:
  std::string file_name_;
};
