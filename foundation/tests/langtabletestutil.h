#pragma once

// Checks shared by the tests of every program's language tables.

#include "msgobject.h"
#include "sysresutil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The nine tables every program carries: code, resource id, own name (20001).
struct LangTable {
    const char* code;
    uint16_t id;
    const wchar_t* nativeName;
};

inline const LangTable kLangTables[] = {
    { "ENG", 21000, L"English" },
    { "CHT", 21001, L"\u7E41\u9AD4\u4E2D\u6587" },
    { "CHS", 21002, L"\u7B80\u4F53\u4E2D\u6587" },
    { "JPN", 21003, L"\u65E5\u672C\u8A9E" },
    { "KOR", 21004, L"\uD55C\uAD6D\uC5B4" },
    { "FRA", 21005, L"Fran\u00E7ais" },
    { "DEU", 21006, L"Deutsch" },
    { "ESN", 21007, L"Espa\u00F1ol" },
    { "RUS", 21013, L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439" },
};

// The raw lines of a table resource, after checking its form: byte-order
// mark, every line "digits TAB text" ended by CR LF.
inline std::map<int, std::wstring> RawLines(uint16_t id)
{
    std::map<int, std::wstring> lines;
    DWORD size = 0;
    const auto* text = static_cast<const wchar_t*>(SysUtil_LoadBinRes(id, &size));
    EXPECT_NE(text, nullptr);
    if (!text)
        return lines;
    EXPECT_EQ(size % 2, 0u);
    EXPECT_EQ(text[0], 0xFEFF);
    std::wstring all(text + 1, size / 2 - 1);
    EXPECT_EQ(all.substr(all.size() - 2), L"\r\n") << "last line ends with CR LF";
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(L"\r\n", start);
        std::wstring line = all.substr(start, end - start);
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos) << "stray line end in table " << id;
        size_t tab = line.find(L'\t');
        EXPECT_EQ(tab, 5u) << "table " << id << " line " << lines.size();
        if (tab == 5u)
            lines[std::stoi(line.substr(0, 5))] = line.substr(6);
        start = end + 2;
    }
    return lines;
}

// Placeholders and escapes of a text, in order.
inline std::wstring Markers(const std::wstring& text)
{
    std::wstring markers;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == L'%' || text[i] == L'\\') && text[i + 1] != L' ') {
            markers += text.substr(i, 2);
            ++i;
        }
    }
    return markers;
}

// The table holds exactly these ids and texts, in this order.
inline void ExpectTableHolds(
    const clMsgObject* table, const std::vector<std::pair<int, std::wstring>>& catalogue)
{
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->EntryCount(), static_cast<int32_t>(catalogue.size()));
    for (int32_t i = 0; i < table->EntryCount(); ++i) {
        const MsgEntry& entry = table->Entry(i);
        EXPECT_EQ(entry.Id, catalogue[i].first) << "line " << i;
        EXPECT_EQ(std::wstring(entry.Text, entry.Length), catalogue[i].second) << "id " << entry.Id;
    }
}
