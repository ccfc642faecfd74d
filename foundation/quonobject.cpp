/*
 * Keeps objects in a doubly linked chain that starts at Head. A member's Prev and Next are its
 * only links, so finding the tail walks the whole chain. Clear, which the destructor also runs,
 * deletes the members whose Owner is this list.
 */
#include "quonobject.h"

clQuonObject* clQuonObjectList::Last() const
{
    clQuonObject* member = Head;
    if (!member)
        return nullptr;
    while (member->Next)
        member = member->Next;
    return member;
}

void clQuonObjectList::InsertAfter(clQuonObject* member, clQuonObject* after)
{
    if (!member)
        return;
    member->Prev = after;
    // With after null, the reference is Head itself, so the member goes first.
    clQuonObject*& successor = after ? after->Next : Head;
    member->Next = successor;
    if (successor)
        successor->Prev = member;
    successor = member;
}

void clQuonObjectList::Append(clQuonObject* member)
{
    if (!member)
        return;
    InsertAfter(member, Last());
}

void clQuonObjectList::Remove(clQuonObject* member)
{
    if (!member)
        return;
    if (member == Head) {
        Head = member->Next;
        if (Head)
            Head->Prev = nullptr;
    } else if (member->Prev) {
        member->Prev->Next = member->Next;
        if (member->Next)
            member->Next->Prev = member->Prev;
    }
    member->Prev = nullptr;
    member->Next = nullptr;
}

void clQuonObjectList::Clear()
{
    while (Head) {
        clQuonObject* member = Head;
        Head = member->Next;
        if (member->Owner == this) {
            delete member;
            continue;
        }
        // A survivor may be appended elsewhere: leave it no links into this list.
        member->Prev = nullptr;
        member->Next = nullptr;
    }
}
