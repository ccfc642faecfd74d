#pragma once

#include <string>

// A Windows private-profile file: "[Section]" lines open sections, values are
// "key=value" lines. Every call opens the file anew; nothing is cached here.
// ANSI text throughout. Failures are results, never exceptions.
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
  // False when the file cannot be written (a missing folder, no access).
  bool WriteString(const std::string& section, const std::string& key,
                   const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key,
                    int value);

 private:
  std::string file_name_;
};
