#pragma once

#include <cstdint>

class clQuonObjectList;

// Root of the system's own classes: lets an object be a member of one
// intrusive list, which deletes it when the list owns it.
class clQuonObject {
public:
    clQuonObject() = default;
    clQuonObject(const clQuonObject&) = delete;
    clQuonObject& operator=(const clQuonObject&) = delete;
    // Does not unlink: whoever deletes a member removes it from its list first.
    virtual ~clQuonObject() = default;
    virtual int ReservedOp1() { return 0; }
    virtual int ReservedOp2() { return 0; }

    uint8_t IsList = 0;
    clQuonObject* Prev = nullptr;
    clQuonObject* Next = nullptr;
    clQuonObjectList* Owner = nullptr;
};

// Doubly linked members in insertion order; no count and no tail pointer.
class clQuonObjectList : public clQuonObject {
public:
    clQuonObjectList() { IsList = 1; }
    ~clQuonObjectList() override { clQuonObjectList::Clear(); }

    clQuonObject* First() const { return Head; }
    clQuonObject* Last() const;
    void InsertAfter(clQuonObject* member, clQuonObject* after);
    void Append(clQuonObject* member);
    void Remove(clQuonObject* member);
    // Deletes the members this list owns; the others are unlinked and survive.
    virtual void Clear();

    clQuonObject* Head = nullptr;
};
