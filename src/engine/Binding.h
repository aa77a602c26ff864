#pragma once

#include <functional>
#include <utility>

namespace vantrel {

// A two-way binding to one value the engine owns: a getter and a setter captured together, so
// a view can read and write a field (or one record inside a list) without knowing where it
// lives. A write through a binding has the same effects as the engine's own assignment
// (change signal, preview refresh, draft publishing). Bindings are cheap to copy; they must
// not outlive the engine that made them.
template <typename T> class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T &)>;

    Binding(Getter getter, Setter setter)
        : m_getter(std::move(getter))
        , m_setter(std::move(setter))
    {
    }

    T value() const { return m_getter(); }
    void setValue(const T &value) const { m_setter(value); }

private:
    Getter m_getter;
    Setter m_setter;
};

} // namespace vantrel
