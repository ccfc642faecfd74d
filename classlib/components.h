#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

enum TOperation : uint8_t { opInsert, opRemove };

// The library's exception: a UTF-16 message, shown by the application object.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message)
        : Message(std::move(message))
    {
    }
    const char* what() const noexcept override { return "classlib exception"; }
    std::wstring Message;
};

// Shows the exception that is being handled (call only inside a catch block);
// the application object's display, so that no exception leaves a message handler.
void HandleLibraryException();

// A component with an owner: the owner deletes what it owns, the last created
// first; a component deleted earlier leaves its owner's list by itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* GetOwner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* GetComponent(int index) const { return FComponents[static_cast<size_t>(index)]; }
    bool IsDestroying() const { return FDestroying; }

    // Links the two components: whichever is freed first, the other hears
    // Notification(freed, opRemove) and can forget its pointer to it.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    std::wstring Name;
    intptr_t Tag = 0;

protected:
    virtual void Notification(TComponent* /*component*/, TOperation /*operation*/) { }

    // Deletes every owned component now; derived destructors call it while
    // their own state is still whole.
    void DestroyComponents();
    void Destroying() { FDestroying = true; }

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    void NotifyFreed();

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FDestroying = false;
};
