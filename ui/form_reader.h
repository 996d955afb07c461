// Applies a form description: the components are made in the order the
// description lists them and their stored properties set, in published
// order, while they are loading; references by name are resolved after the
// last component is read; then every component, the root first, runs
// Loaded once. Setters that depend on other components only store while
// loading, and Loaded does that work once.
//
//     TFormReader reader(*this);
//     auto& edit = reader.Add<TLblEdit>("edOutPutFile", this);
//     edit.SetBounds(...);
//     edit.SetLabelPos(lpTop);
//     reader.Refer<TLabel>("el_edOutPutFile",
//                          [&](TLabel* label) { edit.SetLabelComponent(label); });
//     reader.Finish();
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QWidget>

#include "platform/errors.h"
#include "ui/control.h"

namespace quorvel {

class TFormReader {
public:
    // The root (as a rule the form) owns what the description makes and is
    // loading until Finish.
    explicit TFormReader(TComponent& root);
    // Without Finish (an error while reading) every component leaves the
    // loading state without running Loaded.
    ~TFormReader();

    TFormReader(const TFormReader&) = delete;
    TFormReader& operator=(const TFormReader&) = delete;

    // Makes a component owned by the root (further constructor arguments
    // follow the owner), loading, named, and shown inside parent (none for a
    // component that is not a control).
    template <class T, class... Args>
    T& Add(const std::string& name, QWidget* parent, Args&&... args) {
        T* component = new T(&root_, std::forward<Args>(args)...);
        Adopt(*component, name);
        if constexpr (std::is_base_of_v<TControl, T>) {
            if (parent) static_cast<TControl*>(component)->SetParent(parent);
        }
        return *component;
    }

    // A reference to another component by name, set after every component
    // has been read. An unknown name, or one of another kind, is an error.
    template <class T>
    void Refer(const std::string& name, std::function<void(T*)> assign) {
        fixups_.push_back([this, name, assign] {
            T* found = dynamic_cast<T*>(root_.FindComponent(name));
            if (!found) throw Exception("Invalid property value: no component named " + name);
            assign(found);
        });
    }

    // Resolves references, ends reading and runs every Loaded.
    void Finish();

private:
    void Adopt(TComponent& component, const std::string& name);
    // A component made here may have been destroyed since (by its parent).
    bool IsStillThere(TComponent* component) const;

    TComponent& root_;
    std::vector<TComponent*> loading_;
    std::vector<std::function<void()>> fixups_;
    bool finished_ = false;
};

}  // namespace quorvel
