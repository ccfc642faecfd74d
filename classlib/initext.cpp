#include "initext.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

struct Line {
  size_t Begin, End, Next;  // End before the line break, Next after it
};

bool NextLine(const std::string& text, size_t at, Line* line) {
  if (at >= text.size()) return false;
  const char* start = text.data() + at;
  const void* lf = std::memchr(start, '\n', text.size() - at);
  size_t next = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1
                   : text.size();
  size_t end = lf ? next - 1 : next;
  if (end > at && text[end - 1] == '\r') --end;
  *line = {at, end, next};
  return true;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text, size_t begin, size_t end) {
  while (begin < end && Blank(text[begin])) ++begin;
  while (end > begin && Blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// "[name]" (blanks around both allowed): true, with the name.
bool HeaderName(const std::string& text, const Line& line, std::string* name) {
  size_t begin = line.Begin;
  while (begin < line.End && Blank(text[begin])) ++begin;
  if (begin >= line.End || text[begin] != '[') return false;
  size_t close = text.rfind(']', line.End - 1);
  if (close == std::string::npos || close <= begin) return false;
  *name = Trimmed(text, begin + 1, close);
  return true;
}

// "key=value": true, with the key without its blanks and where "=" stands.
bool KeyOf(const std::string& text, const Line& line, std::string* key, size_t* equals) {
  const void* found = std::memchr(text.data() + line.Begin, '=', line.End - line.Begin);
  if (!found) return false;
  *equals = static_cast<size_t>(static_cast<const char*>(found) - text.data());
  *key = Trimmed(text, line.Begin, *equals);
  return true;
}

std::string ValueOf(const std::string& text, size_t equals, const Line& line) {
  std::string value = Trimmed(text, equals + 1, line.End);
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\''))
    value = value.substr(1, value.size() - 2);
  return value;
}

// Where the first section of a name lies: its header line and the end of its
// last line (the next header's start, or the text's end).
struct SectionPlace {
  bool Found = false;
  Line Header = {};
  size_t BodyEnd = 0;
};

// One pass over the text for every name at once.
std::vector<SectionPlace> Places(const std::string& text,
                                 const std::vector<std::string>& names) {
  std::vector<SectionPlace> places(names.size());
  SectionPlace* open = nullptr;
  size_t left = names.size();
  Line line;
  std::string name;
  for (size_t at = 0; left > 0 || open; at = line.Next) {
    if (!NextLine(text, at, &line)) break;
    if (!HeaderName(text, line, &name)) continue;
    if (open) {
      open->BodyEnd = line.Begin;
      open = nullptr;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      if (places[i].Found || !IniText_SameName(name, names[i])) continue;
      places[i].Found = true;
      places[i].Header = line;
      places[i].BodyEnd = text.size();
      open = &places[i];
      --left;
      break;
    }
  }
  return places;
}

TIniPairs PairsIn(const std::string& text, const SectionPlace& place) {
  TIniPairs pairs;
  if (!place.Found) return pairs;
  Line line;
  std::string key;
  size_t equals = 0;
  for (size_t at = place.Header.Next; at < place.BodyEnd; at = line.Next) {
    if (!NextLine(text, at, &line)) break;
    if (KeyOf(text, line, &key, &equals))
      pairs.emplace_back(key, ValueOf(text, equals, line));
  }
  return pairs;
}

struct Edit {
  size_t Begin, End;
  std::string Text;
};

struct SectionValues {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;  // the last one of each key
};

std::vector<SectionValues> BySection(const std::vector<TIniValue>& values) {
  std::vector<SectionValues> sections;
  for (const TIniValue& v : values) {
    auto same = [&](const SectionValues& s) { return IniText_SameName(s.Name, v.Section); };
    auto section = std::find_if(sections.begin(), sections.end(), same);
    if (section == sections.end())
      section = sections.insert(sections.end(), {v.Section, {}});
    auto key = std::find_if(section->Values.begin(), section->Values.end(),
                            [&](const auto& kv) { return IniText_SameName(kv.first, v.Key); });
    if (key == section->Values.end())
      section->Values.emplace_back(v.Key, v.Value);
    else
      key->second = v.Value;
  }
  return sections;
}

std::vector<std::string> NamesOf(const std::vector<SectionValues>& sections) {
  std::vector<std::string> names;
  for (const SectionValues& s : sections) names.push_back(s.Name);
  return names;
}

// The line of each key set, new keys after the section's last non-blank line.
void EditSection(const std::string& text, const SectionPlace& place,
                 const SectionValues& section, std::vector<Edit>* edits) {
  std::vector<bool> set(section.Values.size(), false);
  Line last = place.Header, line;
  std::string key;
  size_t equals = 0;
  for (size_t at = place.Header.Next; at < place.BodyEnd; at = line.Next) {
    if (!NextLine(text, at, &line)) break;
    if (!Trimmed(text, line.Begin, line.End).empty()) last = line;
    if (!KeyOf(text, line, &key, &equals)) continue;
    for (size_t i = 0; i < section.Values.size(); ++i) {
      if (set[i] || !IniText_SameName(key, section.Values[i].first)) continue;
      set[i] = true;
      if (ValueOf(text, equals, line) != section.Values[i].second)
        edits->push_back({line.Begin, line.End, key + "=" + section.Values[i].second});
      break;
    }
  }
  std::string lines;
  for (size_t i = 0; i < section.Values.size(); ++i)
    if (!set[i]) lines += section.Values[i].first + "=" + section.Values[i].second + "\r\n";
  if (lines.empty()) return;
  // A last line without its break (the end of the text) gets one first.
  const bool unbroken = last.Next == last.End;
  edits->push_back({last.Next, last.Next, (unbroken ? "\r\n" : "") + lines});
}

std::string NewSection(const SectionValues& section) {
  std::string text = "[" + section.Name + "]\r\n";
  for (const auto& kv : section.Values) text += kv.first + "=" + kv.second + "\r\n";
  return text;
}

std::string Applied(const std::string& text, std::vector<Edit> edits) {
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.Begin < b.Begin; });
  std::string result;
  size_t added = 0;
  for (const Edit& e : edits) added += e.Text.size();
  result.reserve(text.size() + added);
  size_t at = 0;
  for (const Edit& e : edits) {
    result.append(text, at, e.Begin - at);
    result += e.Text;
    at = e.End;
  }
  result.append(text, at, std::string::npos);
  return result;
}

}  // namespace

bool IniText_SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  bool ascii = true;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 0x80 || y >= 0x80) {
      ascii = false;
      continue;
    }
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(x) != lower(y)) return false;
  }
  // Beyond ASCII the system's rules decide, as for the profile API.
  return ascii || CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(),
                                 static_cast<int>(a.size()), b.data(),
                                 static_cast<int>(b.size())) == CSTR_EQUAL;
}

TIniPairs TIniText::Section(const std::string& name) const {
  return PairsIn(text_, Places(text_, {name}).front());
}

void TIniText::SetValues(const std::vector<TIniValue>& values) {
  const std::vector<SectionValues> sections = BySection(values);
  const std::vector<SectionPlace> places = Places(text_, NamesOf(sections));
  std::vector<Edit> edits;
  std::string appended;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (places[i].Found)
      EditSection(text_, places[i], sections[i], &edits);
    else
      appended += NewSection(sections[i]);
  }
  if (!appended.empty()) {
    if (!text_.empty() && text_.back() != '\n') appended = "\r\n" + appended;
    edits.push_back({text_.size(), text_.size(), appended});
  }
  if (!edits.empty()) text_ = Applied(text_, std::move(edits));
}

bool TIniText::Holds(const std::vector<TIniValue>& values) const {
  const std::vector<SectionValues> sections = BySection(values);
  const std::vector<SectionPlace> places = Places(text_, NamesOf(sections));
  for (size_t i = 0; i < sections.size(); ++i) {
    const TIniPairs pairs = PairsIn(text_, places[i]);
    for (const auto& kv : sections[i].Values) {
      auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
        return IniText_SameName(p.first, kv.first);
      });
      if (found == pairs.end() || found->second != kv.second) return false;
    }
  }
  return true;
}
