/*
 * Keeps the named brushes as a singly linked list in which each record owns the next, and Current
 * as a plain pointer into that list or to the user brush. Adding a brush, at the end or at a
 * position, makes it current; taking one out falls back to the user brush. The methods that change
 * the list walk the owning links rather than the records, so the head needs no special case.
 */
#include "model/BrushList.h"

#include <string>

BrushList::BrushList() { UserBrush.Name = std::string(UserBrushName); }

BrushList::~BrushList() { FreeNamed(); }

BrushRecord& BrushList::AppendNamed(std::string_view name)
{
    std::unique_ptr<BrushRecord>* link = &Brushes;
    while (*link)
        link = &(*link)->Next;
    *link = CopyBrush(UserBrush, name);
    Current = link->get();
    return *Current;
}

bool BrushList::AcceptsName(std::string_view name) const
{
    return !name.empty() && name != UserBrushName && !FindNamed(name);
}

BrushRecord* BrushList::FindNamed(std::string_view name) const
{
    for (BrushRecord* b = Brushes.get(); b; b = b->Next.get())
        if (b->Name == name)
            return b;
    return nullptr;
}

bool BrushList::RemoveCurrent() { return TakeCurrent() != nullptr; }

std::unique_ptr<BrushRecord> BrushList::TakeCurrent()
{
    if (!Current || Current == &UserBrush)
        return nullptr;
    std::unique_ptr<BrushRecord>* link = &Brushes;
    while (*link && link->get() != Current)
        link = &(*link)->Next;
    if (!*link)
        return nullptr;
    // The record leaves its link before the link takes over the rest of the list; assigning Next
    // to the link directly would free the record. Its own Next ends up null.
    std::unique_ptr<BrushRecord> removed = std::move(*link);
    *link = std::move(removed->Next);
    Current = &UserBrush;
    return removed;
}

BrushRecord& BrushList::InsertNamed(size_t position, std::unique_ptr<BrushRecord> brush)
{
    std::unique_ptr<BrushRecord>* link = &Brushes;
    for (; *link && position > 0; --position)
        link = &(*link)->Next;
    brush->Next = std::move(*link);
    *link = std::move(brush);
    Current = link->get();
    return *Current;
}

// A brush that is not in the list gives the list's length, which InsertNamed takes as the end.
size_t BrushList::PositionOf(const BrushRecord* brush) const
{
    size_t position = 0;
    for (const BrushRecord* b = Brushes.get(); b && b != brush; b = b->Next.get())
        ++position;
    return position;
}

void BrushList::Reset()
{
    FreeNamed();
    // Current may have pointed at a record just freed.
    Current = nullptr;
    UserBrush.MakeEmpty();
    UserBrush.Name = std::string(UserBrushName);
}

int BrushList::EntryOf(const BrushRecord* brush) const
{
    if (!brush)
        return -1;
    if (brush == &UserBrush)
        return 0;
    int entry = 1;
    for (const BrushRecord* b = Brushes.get(); b; b = b->Next.get(), ++entry)
        if (b == brush)
            return entry;
    return -1;
}

std::vector<const BrushRecord*> BrushList::Named() const
{
    std::vector<const BrushRecord*> named;
    for (const BrushRecord* b = Brushes.get(); b; b = b->Next.get())
        named.push_back(b);
    return named;
}

void BrushList::FreeNamed()
{
    // One at a time: a long list must not free itself recursively.
    while (Brushes)
        Brushes = std::move(Brushes->Next);
}
