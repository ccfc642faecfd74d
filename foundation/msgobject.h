#pragma once

#include "quonobject.h"

#include <cstdint>
#include <memory>

// Three upper-case ASCII letters and a NUL.
struct LangCode {
    char Letters[4];
};

struct MsgEntry {
    int32_t Id; // 0 for a line without a usable separator
    const wchar_t* Text; // inside the table's copy; null for such a line
    int32_t Length; // characters, without terminator
};

// One language table: numbered UTF-16 lines "id<TAB or space>text", kept in
// the table's own copy of the resource text.
class clMsgObject : public clQuonObject {
public:
    clMsgObject();
    ~clMsgObject() override = default;

    // The text after the byte-order mark; false when memory runs out.
    bool LoadText(const wchar_t* text, uint32_t bytes);
    // The entry's text in place, or null.
    const wchar_t* Find(int32_t id) const;
    // The text to show, with "\n" and "\r" expanded; null when missing or
    // empty. A text holding an escape or placeholder lives in the expansion
    // buffer until the next such lookup on this table.
    const wchar_t* GetText(int32_t id);

    int32_t EntryCount() const { return Count; }
    const MsgEntry& Entry(int32_t index) const { return Entries[index]; }

    LangCode Code;

private:
    bool ReserveExpandBuffer(int32_t bytes);
    void FreeExpandBuffer();
    int32_t CountLines() const;
    void ParseLines();

    std::unique_ptr<wchar_t[]> ExpandBuffer;
    int32_t ExpandBytes = 0;
    std::unique_ptr<MsgEntry[]> Entries;
    int32_t Count = 0;
    std::unique_ptr<wchar_t[]> TextCopy;
    uint32_t TextCopyBytes = 0;
};
