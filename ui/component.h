// The component model that forms and controls share: every component has
// an owner that destroys it and tells all its other components when one of
// them goes, a Name unique among the owner's components, and the reading
// and loading states of a form description being applied.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

class TComponent;

// A handler bound to an object, called with the sender. The bound object is
// kept so that a component can tell whether a handler is still its own
// before it lets go of another component.
struct TNotifyEvent {
    const void* target = nullptr;
    std::function<void(TComponent* sender)> handler;

    explicit operator bool() const { return static_cast<bool>(handler); }
    void operator()(TComponent* sender) const { handler(sender); }

    template <class T>
    static TNotifyEvent Bind(T* object, void (T::*method)(TComponent*)) {
        return {object, [object, method](TComponent* sender) { (object->*method)(sender); }};
    }
};

enum class TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    // The owned component of that name, letters a to z compared without case.
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return name_; }
    // Renames; a name that another component of the same owner bears
    // already is refused with an error, and nothing changes.
    virtual void SetName(const std::string& name);

    // A form description is being applied: properties are being set
    // (reading) and the component has not yet run Loaded (loading).
    bool IsReading() const { return reading_; }
    bool IsLoading() const { return loading_; }
    bool IsDestroying() const { return destroying_; }
    void BeginLoading();
    void EndReading() { reading_ = false; }
    // Runs once after the whole description has been applied and every
    // reference between its components set; ends the loading state.
    virtual void Loaded();
    // Leaves the loading state without running Loaded (an abandoned read).
    void AbandonLoading();

    // Asks to be told (through Notification) when other is destroyed, also
    // when other belongs to another owner; other is told of this one's end
    // as well. Each request stands until it is withdrawn once, so two
    // requests for the same pair (one from each side) are independent.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // Told when a component of the same owner, or one asked about through
    // FreeNotification, is inserted or removed.
    virtual void Notification(TComponent* component, TOperation operation);

protected:
    // Marks the component as being destroyed; derived destructors that look
    // at the state of their own component call it first.
    void Destroying() { destroying_ = true; }

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::string name_;
    bool reading_ = false;
    bool loading_ = false;
    bool destroying_ = false;
};

}  // namespace quorvel
