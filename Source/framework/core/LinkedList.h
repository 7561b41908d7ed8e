#pragma once

#include <cassert>
#include <utility>

namespace Norvex
{
// A doubly linked list. Index 0 is the element added first; walks by index start at the last
// node, which the list keeps.
template <typename T>
class LinkedList
{
public:
    struct Node
    {
        T value;
        Node* next = nullptr;
        Node* previous = nullptr;
    };

    LinkedList() = default;

    LinkedList (const LinkedList& other)
    {
        for (const Node* node = other.firstNode(); node != nullptr; node = node->next)
            add (node->value);
    }

    LinkedList& operator= (const LinkedList& other)
    {
        if (this != &other)
        {
            LinkedList copy (other);
            swapWith (copy);
        }
        return *this;
    }

    virtual ~LinkedList() { clear(); }

    // Appends a copy of the value after the last element.
    void add (const T& value)
    {
        auto* node = new Node { value, nullptr, last };
        if (last != nullptr)
            last->next = node;
        last = node;
        ++count;
    }

    T& get (int index) { return nodeAt (index)->value; }
    const T& get (int index) const { return nodeAt (index)->value; }

    // Removes the element at the index and returns a copy of it.
    T removeAt (int index)
    {
        Node* node = nodeAt (index);
        T removed (std::move (node->value));
        unlink (node);
        return removed;
    }

    // Removes every element, from the last to the first.
    void clear()
    {
        while (last != nullptr)
        {
            Node* previous = last->previous;
            delete last;
            last = previous;
        }
        count = 0;
    }

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }

    // Node access for ordered walks (index 0 first).
    Node* firstNode() const noexcept
    {
        Node* node = last;
        while (node != nullptr && node->previous != nullptr)
            node = node->previous;
        return node;
    }
    Node* lastNode() const noexcept { return last; }

    // Unlinks and frees a node of this list.
    void unlink (Node* node)
    {
        if (node->previous != nullptr)
            node->previous->next = node->next;
        if (node->next != nullptr)
            node->next->previous = node->previous;
        else
            last = node->previous;
        --count;
        delete node;
    }

    void swapWith (LinkedList& other) noexcept
    {
        std::swap (count, other.count);
        std::swap (last, other.last);
    }

    class Iterator
    {
    public:
        explicit Iterator (Node* start) : node (start) {}
        T& operator*() const { return node->value; }
        Iterator& operator++()
        {
            node = node->next;
            return *this;
        }
        bool operator== (const Iterator& other) const { return node == other.node; }

    private:
        Node* node;
    };

    Iterator begin() const { return Iterator (firstNode()); }
    Iterator end() const { return Iterator (nullptr); }

private:
    Node* nodeAt (int index) const
    {
        assert (index >= 0 && index < count);
        Node* node = last;
        for (int steps = count - 1 - index; steps > 0; --steps)
            node = node->previous;
        return node;
    }

    int count = 0;
    Node* last = nullptr;
};
} // namespace Norvex
