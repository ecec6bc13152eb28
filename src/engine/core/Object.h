#pragma once

#include <memory>

namespace engine {

/// Base of everything that lives in a scene and can die mid-frame (game objects and components).
/// Not copyable or movable: others refer to it by address, through Handle.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    template <typename T>
    friend class Handle;
    // Expires when the object is freed; handles watch it.
    std::shared_ptr<char> _life = std::make_shared<char>(0);
};

/// A reference to a scene object that knows when the object is gone: it reads as null once the object
/// has been freed (at the end of the frame in which it was destroyed). Keep one wherever a pointer would
/// outlive the current call: across co_await, in delayed calls, in another component's fields.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : _object(object) {
        if (object != nullptr) {
            _life = static_cast<const Object*>(object)->_life;
        }
    }
    Handle(T& object) : Handle(&object) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.get()) {}

    /// The object, or nullptr when it is gone.
    [[nodiscard]] T* get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// Whether this handle was made from `object`, alive or gone, by address alone: unlike get(), it reads
    /// nothing of the object's lifetime, so a search through many handles touches only the handles.
    [[nodiscard]] bool MadeFrom(const T* object) const { return _object == object; }

    /// Two handles are equal when they name the same object (gone objects compare by their old address).
    friend bool operator==(const Handle& a, const Handle& b) { return a._object == b._object; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    T* _object = nullptr;
    std::weak_ptr<char> _life;
};

} // namespace engine
